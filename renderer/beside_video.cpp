/*
 * Feeds a second video into the rendered picture, one scaled frame at a time. Opening already
 * decodes and scales the first frame, because the drawn width depends on its proportions, and the
 * size then stays fixed for the later frames. Drawing only copies the frame last scaled, so it can
 * be repeated without advancing.
 */
#include "renderer/beside_video.h"

#include "base/messages.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <system_error>

namespace renderer {

namespace {

void read_scaled(beside_video& video, const cv::Mat& frame) {
    // Averaging over areas suits shrinking, linear interpolation enlarging; the height alone
    // decides, as the width follows the same ratio.
    const int interpolation = frame.rows > video.scaled.height ? cv::INTER_AREA : cv::INTER_LINEAR;
    cv::resize(frame, video.shown, video.scaled, 0, 0, interpolation);
}

}  // namespace

void open_beside(beside_video& video, const std::filesystem::path& path, int height) {
    video.name = path.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw base::file_error("cannot read " + video.name + ": " +
                               (std::filesystem::exists(path, error) ? "not a regular file" : "no such file"));
    if (!video.capture.open(path.string(), cv::CAP_FFMPEG))
        throw base::file_error("cannot read " + video.name + ": not a video FFmpeg can decode");
    cv::Mat frame;
    if (!video.capture.read(frame) || frame.empty())
        throw base::file_error("cannot read " + video.name + ": the video holds no frame");
    // Even, as H.264 in 4:2:0 needs both sides of the whole frame even.
    const double width = double(frame.cols) * height / frame.rows;
    if (width > widest_beside)
        throw base::file_error("cannot draw " + video.name + " beside the figure: its frames of " +
                               std::to_string(frame.cols) + "x" + std::to_string(frame.rows) + " would be " +
                               std::to_string(std::lround(width)) + " pixels wide at the figure's height, more than " +
                               std::to_string(widest_beside));
    // Half the width is rounded and then doubled: 640x360 at height 480 gives 853.3, half of it
    // rounds to 427, so 854. The minimum of 2 keeps a very narrow source from getting width 0.
    video.scaled = {std::max(2, 2 * static_cast<int>(std::lround(width / 2))), height};
    read_scaled(video, frame);
}

bool advance_beside(beside_video& video) {
    if (!video.started) {  // the first frame, read by open_beside
        video.started = true;
        return true;
    }
    if (video.ended) return false;
    cv::Mat frame;
    // The read goes into a local frame, so a failed one leaves the last picture in video.shown;
    // the ended flag keeps later calls off the released capture.
    if (!video.capture.read(frame) || frame.empty()) {
        video.ended = true;
        video.capture.release();
        return false;
    }
    read_scaled(video, frame);
    return true;
}

void draw_beside(const beside_video& video, cv::Mat& frame, int figure_width) {
    // The rectangle shares its pixels with the frame, which must be at least figure_width plus the
    // scaled width wide and the scaled height high.
    video.shown.copyTo(frame(cv::Rect(figure_width, 0, video.scaled.width, video.scaled.height)));
}

}  // namespace renderer
