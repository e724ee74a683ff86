#pragma once
// A skin model of a lab's own: the chroma statistics of rectangles of skin
// in its videos, measured on the images the tracker itself works on.
#include "tracker/skin.h"

#include <opencv2/core.hpp>

#include <istream>
#include <string>
#include <vector>

namespace tracker {

// One rectangle of skin: VIDEO FRAME X Y W H, the video as a path, the frame
// counted from 0, the rectangle in pixels of that frame's half-size work
// image. `where` is FILE:LINE for messages.
struct skin_sample {
    std::string video;
    int frame = 0;
    cv::Rect rect;
    std::string where;
};

// Reads a samples file; video names are relative to `folder`. Throws
// base::file_error naming the file and line for a line that is not a sample.
std::vector<skin_sample> read_skin_samples(std::istream& in, const std::string& name, const std::string& folder);
std::vector<skin_sample> read_skin_samples(const std::string& path);

// Sums over the pixels of channels 1 and 2 of a chroma image.
struct chroma_sums {
    long long count = 0;
    double sum[2] = {0, 0};
    double products[3] = {0, 0, 0};  // c1*c1, c1*c2, c2*c2
};

// Adds the pixels of `rect`, which must lie inside the image.
void add_chroma(const cv::Mat& ycrcb_image, const cv::Rect& rect, chroma_sums& sums);

// Mean and covariance (divided by the pixel count) of what was added.
skin_model model_of(const chroma_sums& sums);

// The model of all samples' pixels, each frame prepared and converted as
// the tracker does. Throws base::file_error for a video that cannot be read,
// a frame past its end or a rectangle outside the image, naming the line.
skin_model measure_skin_samples(const std::vector<skin_sample>& samples);

}  // namespace tracker

namespace ui {
struct operator_session;
}

namespace tracker {

// The operator's samples: the first frame of each listed video is shown
// and rectangles of skin are dragged over it (journalled as 'rect' events,
// so a replay gives the same samples). Videos that cannot be read are
// refused naming them.
std::vector<skin_sample> select_skin_samples(ui::operator_session& session, const std::string& folder,
                                             const std::vector<std::string>& entries);

}  // namespace tracker
