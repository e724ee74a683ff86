#include "spotter/result_file.h"

#include "labels/file_io.h"

void write_result_file(const std::string& path, const std::vector<detection>& detections) {
    std::string text;
    for (const detection& d : detections) text += format_detection(d);
    labels::write_file_replacing(path, text);
}
