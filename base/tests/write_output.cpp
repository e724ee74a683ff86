// write_output TARGET TEXT [REPEAT]: writes TEXT (REPEAT times) to TARGET
// through the output policy, in blocks, as the programs do.
#include "base/command_line.h"
#include "base/numbers.h"
#include "base/output_file.h"

#include <iostream>

int main(int argc, char** argv) {
    base::CommandLine cl("write_output", "TARGET TEXT [REPEAT]", "Writes TEXT to TARGET through the output policy.");
    cl.positionals(3);
    if (const auto status = cl.parse(argc, argv)) return *status;
    const auto& args = cl.positional_args();
    if (args.size() < 2) return cl.usage_failure("needs TARGET and TEXT");
    const auto repeat = args.size() > 2 ? base::parse_integer(args[2]) : std::optional<std::int64_t>(1);
    if (!repeat || *repeat < 0) return cl.usage_failure("REPEAT must be a whole number");
    try {
        base::OutputFile out(args[0]);
        for (std::int64_t i = 0; i < *repeat; ++i) {
            out.buffer() += args[1];
            out.flush_if_full();
        }
        out.commit();
    } catch (const std::exception& e) {
        std::cerr << "write_output: " << e.what() << '\n';
        return base::exit_failure;
    }
    return base::exit_success;
}
