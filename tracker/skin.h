#pragma once
// The skin-colour model and the skin tests on the chroma image: a Gaussian
// over channels 1 and 2 of the colour-converted frame.
#include <opencv2/core.hpp>

#include <istream>
#include <string>

namespace tracker {

struct skin_model {
    double mean[2] = {0, 0};
    double covariance[4] = {0, 0, 0, 0};  // row-major 2x2; only [0] and [3] are used
};

// Reads the 48-byte model file: six little-endian doubles, mean[0], mean[1],
// covariance[0..3]. Bytes after the 48th are not read. Throws
// base::file_error naming the file when it is missing or shorter, or when
// the model is not one: a value that is not finite, or a covariance that is
// not positive definite (an all-zero file, a negative variance), which
// would make every pixel skin or none.
skin_model read_skin_model(std::istream& in, const std::string& name);
skin_model read_skin_model(const std::string& path);

// The model's 48 bytes, as read_skin_model reads them, and the file of them.
std::string format_skin_model(const skin_model& model);
void write_skin_model(const std::string& path, const skin_model& model);

// True when the pixel of the 3-channel chroma image lies within the model:
// the scaled squared distance over channels 1 and 2 stays below 3.
bool is_skin(const cv::Mat& ycrcb_image, int row, int col, const skin_model& model);

// 255 where the pixel is skin, 0 elsewhere; mask is reallocated only when
// its size changes.
void build_skin_mask(const cv::Mat& ycrcb_image, const skin_model& model, cv::Mat& mask);

struct skin_search {
    int count = 0;
    cv::Point point;  // mean position of the skin pixels, the centre when none
};

// Skin pixels in rows centre.y+row_from .. centre.y+row_to-1 and columns
// centre.x+col_from .. centre.x+col_to-1, clipped to the image.
skin_search skin_centroid(const cv::Mat& ycrcb_image, const skin_model& model, cv::Point centre,
                          int row_from, int row_to, int col_from, int col_to);

}  // namespace tracker
