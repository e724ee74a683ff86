/*
 * Turns label text into start times, start times into video frame numbers, and frame numbers into
 * lines of text. The overloads for paths and streams only fetch the text and pass it on, so
 * parsing happens in read_labels and rounding in start_frame_of alone. `name` travels along for
 * the messages, and the order of labels is kept throughout, so entry i of a result belongs to
 * label i.
 */
#include "renderer/recognition_output.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "labels/label_file.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

namespace renderer {

std::vector<recognised_label> read_labels(std::string_view text, const std::string& name, std::ostream& warnings) {
    std::vector<recognised_label> found;
    labels::LabelReader reader(text, name);
    // Text without a list gives an empty result and no warning.
    if (!reader.next_list()) return found;
    labels::LabelLine line;
    while (reader.next_line(line)) {
        recognised_label label;
        labels::parse_number(line.start, label.start);  // digits only: always a number
        label.text = std::string(line.label);
        found.push_back(std::move(label));
    }
    // Looked at only after next_line has run out, when the reader stands behind the first list.
    if (!reader.at_end())
        warnings << base::program_name() << ": warning: " << name << ": more follows the first label list, which alone is read\n";
    return found;
}

std::vector<recognised_label> read_labels(const std::filesystem::path& path, std::ostream& warnings) {
    return read_labels(base::read_whole_file(path), path.string(), warnings);
}

std::vector<double> read_label_starts(std::string_view text, const std::string& name, std::ostream& warnings) {
    std::vector<double> starts;
    for (const recognised_label& label : read_labels(text, name, warnings)) starts.push_back(label.start);
    return starts;
}

std::vector<double> read_label_starts(std::istream& in, const std::string& name, std::ostream& warnings) {
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw base::file_error("cannot read " + name);
    return read_label_starts(text, name, warnings);
}

// 17200000 (1.72 s) gives frame 43; the ties 200000 (0.5) and 600000 (1.5) give 0 and 2.
std::int32_t start_frame_of(double start_time) {
    // nearbyint rounds in the current mode, which is to-nearest-even by default.
    const double frame = std::nearbyint(start_time * 25.0 / 10000000.0);
    // Written as a negated range test so that NaN, for which these comparisons are false, is
    // refused too. The cast below is undefined for values outside the range.
    if (!(frame >= std::numeric_limits<std::int32_t>::min() && frame <= std::numeric_limits<std::int32_t>::max()))
        throw base::format_error("start time " + std::to_string(start_time) + " is outside the range of frame numbers");
    return static_cast<std::int32_t>(frame);
}

std::vector<std::int32_t> start_frames_of(const std::vector<double>& starts, const std::string& name) {
    std::vector<std::int32_t> frames;
    frames.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        try {
            frames.push_back(start_frame_of(starts[i]));
        } catch (const base::format_error& e) {
            // start_frame_of knows only the time, so the file and the label's index, counted from
            // 0, are added here. One bad label fails the whole list.
            throw base::format_error(name + ": label " + std::to_string(i) + ": " + e.what());
        }
    }
    return frames;
}

std::vector<std::int32_t> start_frames_of(const std::vector<recognised_label>& labels, const std::string& name) {
    std::vector<double> starts;
    for (const recognised_label& label : labels) starts.push_back(label.start);
    return start_frames_of(starts, name);
}

std::vector<std::int32_t> read_start_frames(std::istream& in, const std::string& name, std::ostream& warnings) {
    return start_frames_of(read_label_starts(in, name, warnings), name);
}

std::vector<std::int32_t> read_start_frames(const std::filesystem::path& path, std::ostream& warnings) {
    return start_frames_of(read_label_starts(base::read_whole_file(path), path.string(), warnings), path.string());
}

void write_start_frames(std::ostream& out, const std::vector<std::int32_t>& start_frames) {
    for (const std::int32_t frame : start_frames) out << frame << '\n';
}

void write_start_frames(const std::filesystem::path& path, const std::vector<std::int32_t>& start_frames) {
    // The text is complete before write_file is called.
    std::ostringstream text;
    write_start_frames(text, start_frames);
    base::write_file(path, text.str());
}

}  // namespace renderer
