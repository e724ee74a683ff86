#pragma once
// Recognition output ("recout_short"): a label file (labels/label_file.h),
// of which the first label list is read. Only the start times matter here;
// they become video frame numbers. Fields after a label (scores) are passed
// over.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace renderer {

inline constexpr int frames_per_second = 25;

struct recognised_label {
    double start = 0;  // 100 ns units
    std::string text;
};

// The labels of the first label list, in file order. A warning goes to
// `warnings` when more follows that list. Throws labels::format_error naming
// `name` and the line for text that is not a label file.
std::vector<recognised_label> read_labels(std::string_view text, const std::string& name,
                                          std::ostream& warnings = std::cerr);
std::vector<recognised_label> read_labels(const std::filesystem::path& path, std::ostream& warnings = std::cerr);

// Start times in 100 ns units of the first label list, in file order, as
// read_labels finds them.
std::vector<double> read_label_starts(std::string_view text, const std::string& name,
                                      std::ostream& warnings = std::cerr);
std::vector<double> read_label_starts(std::istream& in, const std::string& name,
                                      std::ostream& warnings = std::cerr);

// start * 25 / 10000000 rounded to the nearest frame, halves to the even one.
// Throws base::format_error when the frame does not fit a 32-bit integer.
std::int32_t start_frame_of(double start_time);

// Start frames of the given start times; throws naming the file and the
// label when one does not fit a frame number.
std::vector<std::int32_t> start_frames_of(const std::vector<double>& starts, const std::string& name);
std::vector<std::int32_t> start_frames_of(const std::vector<recognised_label>& labels, const std::string& name);

// The start frame of every label of the recognition output.
std::vector<std::int32_t> read_start_frames(std::istream& in, const std::string& name,
                                            std::ostream& warnings = std::cerr);
std::vector<std::int32_t> read_start_frames(const std::filesystem::path& path, std::ostream& warnings = std::cerr);

// One frame number per line, in label order, no header.
void write_start_frames(std::ostream& out, const std::vector<std::int32_t>& start_frames);
void write_start_frames(const std::filesystem::path& path, const std::vector<std::int32_t>& start_frames);

}  // namespace renderer
