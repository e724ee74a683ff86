// The skin samples file of lumeo --make-skin-model: every sample read has a
// rectangle of positive size, and the pixels of those that fit a small image
// give a model whose variances are not negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include <opencv2/core.hpp>

#include "tracker/skin_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const auto samples = tracker::read_skin_samples(in, "samples.txt", "videos");
        static const cv::Mat image = [] {
            cv::Mat m(16, 20, CV_8UC3);
            cv::randu(m, 0, 256);
            return m;
        }();
        tracker::chroma_sums sums;
        for (const auto& sample : samples) {
            if (sample.rect.width <= 0 || sample.rect.height <= 0 || sample.frame < 0) std::abort();
            if ((sample.rect & cv::Rect(0, 0, image.cols, image.rows)) == sample.rect)
                tracker::add_chroma(image, sample.rect, sums);
        }
        const tracker::skin_model model = tracker::model_of(sums);
        if (model.covariance[0] < -1e-9 || model.covariance[3] < -1e-9) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
