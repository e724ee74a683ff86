// sparrel INPUT OUTPUT: copies a label file without its garbage and silence lines.
#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <string>

#include "base/command_line.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "labels/garbage_filter.h"
#include "labels/label_file.h"
#include "labels/input_bytes.h"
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

// Written in place (a pipe, a terminal), output cannot be taken back: it goes
// out only once the whole input has been read as label lines.
//
// Into a new file, each block written is handed to the disk at once, so that
// the disk works while the rest is filtered and the final sync has little
// left to wait for.
struct HeldOutput {
    base::OutputFile& file;
    int writeback = -1;  // the temporary file again, only to start its writeback
    off_t written = 0;

    explicit HeldOutput(base::OutputFile& f) : file(f) {
        if (!file.in_place()) writeback = ::open(file.writing_path().c_str(), O_WRONLY | O_CLOEXEC);
    }
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput() {
        if (writeback >= 0) ::close(writeback);
    }
    std::string& buffer() noexcept { return file.buffer(); }
    void flush_if_full() {
        if (file.in_place()) return;
        const std::size_t held = file.buffer().size();
        file.flush_if_full();
        if (file.buffer().size() >= held) return;
        // A hint only: without it the final sync does the same work later.
        if (writeback >= 0) ::sync_file_range(writeback, written, static_cast<off_t>(held), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(held);
    }
};

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine cl("sparrel", "INPUT OUTPUT", description);
    cl.usage_status(labels::failure_status);
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 2) return labels::invalid_usage("Invalid usage of the \"sparrel\" function!!!\n");
    const std::string& input_file = cl.positional_args()[0];
    const std::string& output_file = cl.positional_args()[1];

    std::optional<labels::InputBytes> input;
    try {
        input.emplace(input_file);
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }

    try {
        base::OutputFile output(output_file);
        HeldOutput held(output);
        labels::filter_garbage_and_silence(input->view(), base::input_name(input_file), held);
        output.commit();
    } catch (const labels::format_error& e) {
        return labels::refused("sparrel", e);
    } catch (const std::exception& e) {
        return labels::cannot_open("sparrel", e);
    }
    return 0;
}
