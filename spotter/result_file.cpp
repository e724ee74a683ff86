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

void refuse_speech_as_output(const std::string& role, const std::string& path, bool positional_result) {
    if (path == "-") return;
    const std::string head = role + " " + path;
    const std::string tail =
        positional_result ? "; arguments swapped? (korvid SPEECH RESULT; nothing written)" : "; nothing written";
    if (holds_htk_parameters(path)) throw base::file_error(head + " looks like an HTK parameter file" + tail);
    if (holds_audio(path)) throw base::file_error(head + " is an audio file" + tail);
}

void write_result_file(base::OutputSet& outputs, const std::string& path, const std::vector<detection>& detections) {
    std::string text;
    for (const detection& d : detections) text += format_detection(d);
    outputs.add(path, text);
}

}  // namespace spotter
