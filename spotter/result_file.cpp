#include "spotter/result_file.h"

#include "base/descriptor_io.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "spotter/audio_input.h"
#include "spotter/htk_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace spotter {
namespace {

// Whether `path` is an existing regular file (links followed) that the HTK
// reader would take. FIFOs and devices are not read: that would consume or
// wait for their data.
bool holds_htk_parameters(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0) return false;
    const base::InputDescriptor file(path);
    std::string first;
    base::read_up_to(file.get(), first, htk_header_bytes, path);
    return looks_like_htk_file(first, std::int64_t(info.st_size));
}

}  // namespace

void check_result_target(const std::string& result, const std::string& speech,
                         const std::vector<std::string>& templates) {
    if (result == "-") return;
    if (speech != "-" && base::same_file(result, speech))
        throw base::file_error("result file " + result + " is the speech file " + speech + "; nothing written");
    for (const std::string& t : templates)
        if (base::same_file(result, t))
            throw base::file_error("result file " + result + " is the template " + t + "; nothing written");
    if (holds_htk_parameters(result))
        throw base::file_error("result file " + result +
                               " looks like an HTK parameter file; arguments swapped? (korvid SPEECH RESULT; "
                               "nothing written)");
    if (holds_audio(result))
        throw base::file_error("result file " + result +
                               " is an audio file; arguments swapped? (korvid SPEECH RESULT; nothing written)");
}

void check_output_target(const named_file& output, const std::vector<named_file>& inputs,
                         const std::vector<named_file>& earlier_outputs) {
    if (output.path == "-") return;
    const std::string head = output.role + " " + output.path;
    for (const named_file& in : inputs)
        if (in.path != "-" && base::same_file(output.path, in.path))
            throw base::file_error(head + " is " + in.role + " " + in.path + "; nothing written");
    for (const named_file& out : earlier_outputs)
        if (out.path != "-" && (out.path == output.path || base::same_file(output.path, out.path)))
            throw base::file_error(head + " is also the " + out.role + "; nothing written");
    if (holds_htk_parameters(output.path))
        throw base::file_error(head + " looks like an HTK parameter file; nothing written");
    if (holds_audio(output.path)) throw base::file_error(head + " is an audio file; nothing written");
}

void write_result_file(const std::string& path, const std::vector<detection>& detections) {
    std::string text;
    for (const detection& d : detections) text += format_detection(d);
    base::write_file(path, text);
}

}  // namespace spotter
