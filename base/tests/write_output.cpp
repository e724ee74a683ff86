// write_output TARGET TEXT [REPEAT]: writes TEXT (REPEAT times) to TARGET
// through the output policy, in blocks, as the programs do.
#include "base/command_line.h"
#include "base/failure.h"
#include "base/numbers.h"
#include "base/output_file.h"
#include "base/standard_streams.h"

int main(int argc, char** argv) {
    base::open_standard_streams("write_output");
    base::CommandLine cl(base::program_name(), "TARGET TEXT [REPEAT]", "Writes TEXT to TARGET through the output policy.");
    cl.positionals(2, 3);
    if (const auto status = cl.parse(argc, argv)) return *status;
    const auto& args = cl.positional_args();
    const auto repeat = args.size() > 2 ? base::parse_integer(args[2]) : std::optional<std::int64_t>(1);
    if (!repeat || *repeat < 0) return cl.usage_failure("REPEAT must be a whole number");
    return base::run_reporting_failures([&] {
        base::OutputFile out(args[0]);
        for (std::int64_t i = 0; i < *repeat; ++i) {
            out.buffer() += args[1];
            out.flush_if_full();
        }
        out.commit();
        return base::exit_success;
    });
}
