#include "frame_source.h"

#include "frame.h"

#include <cmath>

namespace tracker {

bool open_frames(frame_source& source, const std::string& path) {
    source.path = path;
    source.recent.clear();
    source.next_read = 0;
    return source.capture.open(path, cv::CAP_FFMPEG);
}

namespace {

bool read_next(frame_source& source, cv::Mat& work_image) {
    if (!source.capture.read(source.frame) || source.frame.empty()) return false;
    prepare_frame(source.frame, work_image);
    source.recent.emplace_back(source.next_read++, work_image.clone());
    if (source.recent.size() > frames_kept) source.recent.pop_front();
    return true;
}

}  // namespace

bool frame_at(frame_source& source, int index, cv::Mat& work_image) {
    for (const auto& [kept, image] : source.recent) {
        if (kept != index) continue;
        image.copyTo(work_image);
        return true;
    }
    if (index < source.next_read) {  // older than what is kept: decode again
        source.capture.open(source.path, cv::CAP_FFMPEG);
        source.next_read = 0;
        source.recent.clear();
    }
    while (source.next_read <= index)
        if (!read_next(source, work_image)) return false;
    return true;
}

double frame_count(frame_source& source) { return source.capture.get(cv::CAP_PROP_FRAME_COUNT); }

double frame_rate(frame_source& source) {
    const double fps = source.capture.get(cv::CAP_PROP_FPS);
    return std::isfinite(fps) && fps > 0 ? fps : 25.0;
}

void close_frames(frame_source& source) {
    source.capture.release();
    source.recent.clear();
}

}  // namespace tracker
