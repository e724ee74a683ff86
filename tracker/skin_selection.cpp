/*
 * Collects skin rectangles from the operator, one video after another, on the first frame of each.
 * An unreadable video or an empty selection overall throws; a video in which nothing is selected
 * is passed over.
 */
#include "tracker/skin_samples.h"

#include "tracker/frame_source.h"

#include "base/messages.h"
#include "ui/operator.h"

namespace tracker {

std::vector<skin_sample> select_skin_samples(ui::operator_session& session, const std::string& folder,
                                             const std::vector<std::string>& entries) {
    std::vector<skin_sample> samples;
    frame_source frames;
    cv::Mat work_image;
    for (const std::string& entry : entries) {
        const std::string video = folder + entry;
        if (!open_frames(frames, video) || !frame_at(frames, 0, work_image))
            throw base::file_error(video + ": cannot read its first frame");
        // The source is closed before the operator starts, since only the image already fetched is
        // needed from here on.
        close_frames(frames);
        ui::begin_video(session, entry);
        ui::set_title(session, std::string(ui::window_name) + " - " + entry +
                                   " - drag rectangles over skin; space or enter ends one, Esc ends the video");
        const cv::Rect image(0, 0, work_image.cols, work_image.rows);
        for (const cv::Rect& rect : ui::select_rects(session, work_image)) {
            // A drag past the edge is cut to the image, and one wholly outside it has area 0 and
            // is dropped.
            const cv::Rect inside = rect & image;
            if (inside.area() > 0) samples.push_back({video, 0, inside, video + " (selected)"});
        }
    }
    if (samples.empty()) throw base::file_error("no rectangle of skin was selected");
    return samples;
}

}  // namespace tracker
