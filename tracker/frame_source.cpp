#include "tracker/frame_source.h"

#include "tracker/frame.h"
#include "tracker/frame_decoder.h"

#include <cmath>

namespace tracker {

frame_source::frame_source() = default;
frame_source::~frame_source() = default;

namespace {

// Frames the decoding thread may hold ready: enough to ride over an uneven
// frame, few enough to stay small.
constexpr std::size_t decode_depth = 4;

// (Re)opens the capture at the first frame; the decoding thread, if any,
// starts only after the capture's properties have been asked.
bool start(frame_source& source) {
    source.decoder.reset();
    source.next_read = 0;
    source.recent.clear();
    if (!source.capture.open(source.path, cv::CAP_FFMPEG)) return false;
    source.count = source.capture.get(cv::CAP_PROP_FRAME_COUNT);
    source.fps = source.capture.get(cv::CAP_PROP_FPS);
    if (source.decode_ahead) source.decoder = std::make_unique<frame_decoder>(source.capture, decode_depth);
    return true;
}

bool read_next(frame_source& source, cv::Mat& work_image) {
    const bool decoded = source.decoder ? source.decoder->take(source.frame)
                                        : source.capture.read(source.frame) && !source.frame.empty();
    if (!decoded) return false;
    prepare_frame(source.frame, work_image);
    // The oldest kept frame's image is reused for the newest.
    cv::Mat kept;
    if (source.recent.size() == frames_kept) {
        kept = std::move(source.recent.front().second);
        source.recent.pop_front();
    }
    work_image.copyTo(kept);
    source.recent.emplace_back(source.next_read++, std::move(kept));
    return true;
}

}  // namespace

bool open_frames(frame_source& source, const std::string& path) {
    source.path = path;
    return start(source);
}

bool frame_at(frame_source& source, int index, cv::Mat& work_image) {
    for (const auto& [kept, image] : source.recent) {
        if (kept != index) continue;
        image.copyTo(work_image);
        return true;
    }
    if (index < source.next_read) start(source);  // older than what is kept: decode again
    while (source.next_read <= index)
        if (!read_next(source, work_image)) return false;
    return true;
}

double frame_count(frame_source& source) { return source.count; }

double frame_rate(frame_source& source) {
    return std::isfinite(source.fps) && source.fps > 0 ? source.fps : 25.0;
}

void close_frames(frame_source& source) {
    source.decoder.reset();
    source.capture.release();
    source.recent.clear();
}

}  // namespace tracker
