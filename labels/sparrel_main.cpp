// sparrel INPUT OUTPUT: copies a label file without its garbage and silence lines.
#include <string>

#include "base/command_line.h"
#include "base/failure.h"
#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/standard_streams.h"
#include "labels/garbage_filter.h"
#include "labels/tool_status.h"
#include "labels/whole_input.h"

namespace {

constexpr const char* description =
    "Copies the label file INPUT to OUTPUT, leaving out every label line whose\n"
    "label is garbage, GARBAGE, silence or SILENCE. Label lines are \"start end\n"
    "label\", perhaps followed by a score and more fields, which are kept. INPUT\n"
    "may be an MLF (\"#!MLF!#\") of one or more label lists or a plain label file;\n"
    "the copy is an MLF in which every list keeps its pattern line (a plain\n"
    "label file gets \"*/full.lab\").\n"
    "A line that is not a label line is refused and nothing is written. OUTPUT\n"
    "may be INPUT itself; it is replaced only when the copy is complete. \"-\" is\n"
    "standard input or output; when OUTPUT is standard output, every message goes\n"
    "to standard error.";

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("sparrel", labels::failure_status);
    base::CommandLine cl(base::program_name(), "[options] INPUT OUTPUT", description);
    labels::FilterSettings settings;
    cl.option("--drop", "LABEL[,LABEL...]",
              "the labels to leave out, replacing the default\ngarbage,GARBAGE,silence,SILENCE (compared exactly)",
              [&](std::string_view list) { settings.drop = labels::parse_drop_list(list); });
    cl.usage_status(labels::failure_status);
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 2) return labels::invalid_usage("Invalid usage of the \"sparrel\" function!!!\n");
    const std::string& input_file = cl.positional_args()[0];
    const std::string& output_file = cl.positional_args()[1];
    std::FILE* const console = labels::console_for(output_file);
    return base::run_reporting_failures(
        [&] {
            base::file_roles files;
            base::add_input(files, "input", input_file).replaceable = true;  // OUTPUT may be INPUT
            base::add_output(files, "output", output_file);
            base::refuse_overlaps(files);
            const labels::WholeInput whole(input_file);
            // Opened before filtering, so that an output that cannot be written
            // is reported as such even for an input that would be refused.
            base::OutputFile output(output_file);
            const std::string name = base::input_name(input_file);
            const std::string_view input = whole.text();
            // Written in place (a FIFO, standard output), the copy goes out only
            // once the whole input has proved to be a label file; into a new
            // file it goes in blocks, and a refusal leaves that file unfinished.
            if (output.in_place())
                output.write(labels::filter_garbage_and_silence(input, name, settings));
            else
                labels::filter_garbage_and_silence(input, name, settings, output.buffer(),
                                                   [&output] { output.flush_if_full(); });
            output.commit();
            return 0;
        },
        base::label_tool_failures, console);
}