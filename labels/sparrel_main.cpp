// sparrel INPUT OUTPUT: copies a label file without its garbage and silence lines.
#include <exception>
#include <optional>
#include <string>

#include "base/command_line.h"
#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/standard_streams.h"
#include "labels/background_writer.h"
#include "labels/garbage_filter.h"
#include "labels/label_file.h"
#include "labels/input_parts.h"
#include "labels/tool_status.h"

namespace {

constexpr const char* description =
    "Copies the label file INPUT to OUTPUT, leaving out every label line whose\n"
    "label is garbage, GARBAGE, silence or SILENCE. Label lines are \"start end\n"
    "label\", perhaps followed by a score and more fields, which are kept. INPUT\n"
    "may be an MLF (\"#!MLF!#\") of one or more label lists or a plain label file;\n"
    "the copy is an MLF, with the pattern \"*/full.lab\" when it holds one list.\n"
    "A line that is not a label line is refused and nothing is written. OUTPUT\n"
    "may be INPUT itself; it is replaced only when the copy is complete. \"-\" is\n"
    "standard input or output.";

// Written in place (a pipe, a terminal), output cannot be taken back: it is
// held in memory and goes out only once the whole input has been read as
// label lines.
struct HeldOutput {
    base::OutputFile& file;
    std::string& buffer() noexcept { return file.buffer(); }
    void flush_if_full() noexcept {}
};

// Filters `input` into `output` and commits it: a new file block by block as
// the filter goes, anything written in place all at once at the end.
// `several` says whether the copy keeps each list's pattern line; when the
// input proves it wrong, nothing is committed and the result is false.
bool filter_and_commit(labels::InputParts& input, const std::string& name, bool several, base::OutputFile& output) {
    labels::LabelReader reader(input.parts(), name);
    if (output.in_place()) {
        HeldOutput held{output};
        if ((labels::filter_garbage_and_silence(reader, several, held) > 1) != several) return false;
        output.commit();
        return true;
    }
    labels::BackgroundWriter writer(output);
    const int lists = labels::filter_garbage_and_silence(reader, several, writer);
    writer.finish();
    if ((lists > 1) != several) return false;
    output.commit();  // beside the writer's last sync, if one is still under way
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("sparrel", labels::failure_status);
    base::CommandLine cl("sparrel", "INPUT OUTPUT", description);
    cl.usage_status(labels::failure_status);
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 2) return labels::invalid_usage("Invalid usage of the \"sparrel\" function!!!\n");
    const std::string& input_file = cl.positional_args()[0];
    const std::string& output_file = cl.positional_args()[1];
    try {
        base::file_roles files;
        base::add_input(files, "input", input_file).replaceable = true;  // OUTPUT may be INPUT
        base::add_output(files, "output", output_file);
        base::refuse_overlaps(files);
    } catch (const std::exception& e) {
        return labels::refused_overlap("sparrel", e);
    }

    std::optional<labels::InputParts> input;
    try {
        input.emplace(input_file);
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }

    try {
        // Whether the input holds several lists decides the first line after
        // the header, long before the input is read to its end: a guess from
        // the input's first and last blocks, and, rarely, a second run.
        base::OutputFile output(output_file);
        bool several = input->likely_several_lists();
        while (!filter_and_commit(*input, base::input_name(input_file), several, output)) {
            several = !several;
            input->rewind();
            output.restart();
        }
    } catch (const labels::format_error& e) {
        return labels::refused("sparrel", e);
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }
    return 0;
}
