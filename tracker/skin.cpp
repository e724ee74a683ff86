/*
 * Loads, checks and saves a colour model of skin, and uses it to classify pixels, build masks and
 * find the centre of skin near a point. Both readers end in the same check, so a model they return
 * has finite values and positive variances, which is_skin relies on when it divides by them. The
 * mask and the centroid search both go through is_skin and so agree on what skin is. Writing a
 * model does not check it.
 */
#include "tracker/skin.h"

#include "base/byte_order.h"
#include "base/messages.h"
#include "base/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace tracker {

namespace {

// Six doubles of 8 bytes each; signed, to compare with gcount without a conversion.
constexpr std::streamsize model_size = 48;

std::string values_text(const skin_model& model) {
    std::ostringstream text;
    text << "mean (" << model.mean[0] << ", " << model.mean[1] << "), covariance ("
         << model.covariance[0] << ", " << model.covariance[1] << ", " << model.covariance[2]
         << ", " << model.covariance[3] << ")";
    return text.str();
}

// x'Cx > 0 for every x != 0 holds exactly when the symmetric part of C is
// positive definite; the skin test reads only the diagonal, but a model
// that fails this is not a covariance at all.
bool positive_definite(const double (&c)[4]) {
    // The two off-diagonal values may differ, so their mean stands for both: {4, 1, 3, 4} gives
    // off 2 and 4 * 4 - 2 * 2 = 12, which passes, while {1, 2, 2, 1} gives 1 - 4 = -3 and fails.
    const double off = (c[1] + c[2]) / 2;
    return c[0] > 0 && c[3] > 0 && c[0] * c[3] - off * off > 0;
}

// Finiteness is tested first because an infinite variance could pass the comparisons of the second
// test. The values go into the message so that a file of another kind can be recognised by its odd
// numbers.
void check_model(const skin_model& model, const std::string& name) {
    const bool finite = std::all_of(std::begin(model.mean), std::end(model.mean),
                                    [](double v) { return std::isfinite(v); }) &&
                        std::all_of(std::begin(model.covariance), std::end(model.covariance),
                                    [](double v) { return std::isfinite(v); });
    if (!finite)
        throw base::file_error(name + ": not a skin model: a value is not a finite number (" +
                               values_text(model) + ")");
    if (!positive_definite(model.covariance))
        throw base::file_error(name + ": not a skin model: the covariance is not positive definite (" +
                               values_text(model) + ")");
}

}  // namespace

skin_model read_skin_model(std::istream& in, const std::string& name) {
    unsigned char bytes[model_size];
    in.read(reinterpret_cast<char*>(bytes), model_size);
    // Counts the bytes actually read, so an empty file and a truncated one get the same message
    // with their own length.
    if (in.gcount() < model_size)
        throw base::file_error(name + ": skin model has " + std::to_string(in.gcount()) +
                               " bytes, needs 48 (six doubles)");
    skin_model model;
    model.mean[0] = base::read_little_endian<double>(bytes);
    model.mean[1] = base::read_little_endian<double>(bytes + 8);
    // The covariance follows the two means, at byte offsets 16, 24, 32 and 40.
    for (int i = 0; i < 4; ++i) model.covariance[i] = base::read_little_endian<double>(bytes + 16 + 8 * i);
    check_model(model, name);
    return model;
}

skin_model read_skin_model(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream sets no exception itself; errno from the failed open supplies the reason.
    if (!in) throw base::system_error("cannot open skin model", path, errno);
    return read_skin_model(in, path);
}

std::string format_skin_model(const skin_model& model) {
    std::string bytes;
    // Means first, then the covariance row by row: the order must match the offsets in
    // read_skin_model, or saved models load with their values swapped.
    for (const double value : model.mean) base::append_little_endian(bytes, value);
    for (const double value : model.covariance) base::append_little_endian(bytes, value);
    return bytes;
}

void write_skin_model(const std::string& path, const skin_model& model) {
    base::write_file(path, format_skin_model(model));
}

// Row and column are not checked here, so callers must keep them inside an image with three 8-bit
// channels. Channel 0 is not read, so it has no say in the result.
bool is_skin(const cv::Mat& ycrcb_image, int row, int col, const skin_model& model) {
    const unsigned char* pixel = ycrcb_image.ptr<unsigned char>(row) + col * 3;
    const double c1 = pixel[1] - model.mean[0];
    const double c2 = pixel[2] - model.mean[1];
    const double d1 = c1 * c1 / model.covariance[0];
    const double d2 = c2 * c2 / model.covariance[3];
    // For means 150 and 100, variances 100 and 200, and a pixel with 165 and 110, d1 is 2.25 and
    // d2 is 0.5, so e is -1.375 and the pixel is skin. At 170 d1 alone is 4, e is below -2 and it
    // is not.
    const double e = -0.5 * (d1 + d2);
    return e > -1.5;
}

void build_skin_mask(const cv::Mat& ycrcb_image, const skin_model& model, cv::Mat& mask) {
    // Keeps the existing buffer when size and type already match, so one mask can be reused from
    // frame to frame; each of its pixels is overwritten below.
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
        // In an image 240 rows high, centre 230 with offset 20 gives 250, clipped to 240; centre 5
        // with offset -20 gives 0. The result lies in 0..size, so the cast back to int loses
        // nothing.
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{centre} + offset, 0, size));
    };
    // A centre far outside the image clips both ends to the same border, which leaves an empty
    // window and a count of 0.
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
    // The cast keeps the fraction for rounding: columns 10, 11 and 11 sum to 32, and 32 / 3 rounds
    // to 11 where integer division would give 10.
    return {count, cv::Point(cvRound(static_cast<double>(sum_x) / count),
                             cvRound(static_cast<double>(sum_y) / count))};
}

}  // namespace tracker
