#include "spotter/result_file.h"

#include "base/input_file.h"
#include "base/output_file.h"

void write_result_file(const std::string& path, const std::vector<detection>& detections) {
    std::string text;
    for (const detection& d : detections) text += format_detection(d);
    base::write_file(path, text);
}
