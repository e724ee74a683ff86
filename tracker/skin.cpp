#include "skin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tracker {

namespace {

double little_endian_double(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

skin_model read_skin_model(std::istream& in, const std::string& name) {
    constexpr std::streamsize size = 48;
    unsigned char bytes[size];
    in.read(reinterpret_cast<char*>(bytes), size);
    if (in.gcount() < size)
        throw std::runtime_error(name + ": skin model has " + std::to_string(in.gcount()) +
                                 " bytes, needs 48 (six doubles)");
    skin_model model;
    model.mean[0] = little_endian_double(bytes);
    model.mean[1] = little_endian_double(bytes + 8);
    for (int i = 0; i < 4; ++i) model.covariance[i] = little_endian_double(bytes + 16 + 8 * i);
    return model;
}

skin_model read_skin_model(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open skin model");
    return read_skin_model(in, path);
}

bool is_skin(const cv::Mat& ycrcb_image, int row, int col, const skin_model& model) {
    const unsigned char* pixel = ycrcb_image.ptr<unsigned char>(row) + col * 3;
    const double c1 = pixel[1] - model.mean[0];
    const double c2 = pixel[2] - model.mean[1];
    const double d1 = c1 * c1 / model.covariance[0];
    const double d2 = c2 * c2 / model.covariance[3];
    const double e = -0.5 * (d1 + d2);
    return e > -1.5;
}

void build_skin_mask(const cv::Mat& ycrcb_image, const skin_model& model, cv::Mat& mask) {
    mask.create(ycrcb_image.size(), CV_8UC1);
    for (int row = 0; row < ycrcb_image.rows; ++row) {
        unsigned char* out = mask.ptr<unsigned char>(row);
        for (int col = 0; col < ycrcb_image.cols; ++col)
            out[col] = is_skin(ycrcb_image, row, col, model) ? 255 : 0;
    }
}

skin_search skin_centroid(const cv::Mat& ycrcb_image, const skin_model& model, cv::Point centre,
                          int row_from, int row_to, int col_from, int col_to) {
    // The window is clipped to the image before the loops, in 64-bit
    // arithmetic: the centre may be a click replayed from a file, anywhere in
    // the int range, and centre + offset must not overflow.
    const auto clip = [](int centre, int offset, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{centre} + offset, 0, size));
    };
    const int row_begin = clip(centre.y, row_from, ycrcb_image.rows);
    const int row_end = clip(centre.y, row_to, ycrcb_image.rows);
    const int col_begin = clip(centre.x, col_from, ycrcb_image.cols);
    const int col_end = clip(centre.x, col_to, ycrcb_image.cols);
    int count = 0, sum_x = 0, sum_y = 0;
    for (int row = row_begin; row < row_end; ++row) {
        for (int col = col_begin; col < col_end; ++col) {
            if (!is_skin(ycrcb_image, row, col, model)) continue;
            sum_x += col;
            sum_y += row;
            ++count;
        }
    }
    // No skin in the window: keep the hand where the window was put, so the
    // next search looks in the same place.
    if (count == 0) return {0, centre};
    return {count, cv::Point(cvRound(static_cast<double>(sum_x) / count),
                             cvRound(static_cast<double>(sum_y) / count))};
}

}  // namespace tracker
