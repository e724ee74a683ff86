// The skin model file, then the skin tests that use it on a small chroma
// image: the whole mask and a search window. A model read must come back the
// same from its own writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include <opencv2/core.hpp>

#include "tracker/skin.h"

namespace {

cv::Mat chroma_image() {
    cv::Mat image(16, 20, CV_8UC3);
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) image.at<cv::Vec3b>(r, c) = cv::Vec3b(128, 8 * r, 12 * c);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const tracker::skin_model model = tracker::read_skin_model(in, "statistics.bin");
        const std::string bytes = tracker::format_skin_model(model);
        if (bytes != std::string(reinterpret_cast<const char*>(data), 48)) std::abort();
        static const cv::Mat image = chroma_image();
        cv::Mat mask;
        tracker::build_skin_mask(image, model, mask);
        tracker::skin_centroid(image, model, {10, 8}, -15, 30, -15, 15);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
