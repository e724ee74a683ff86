// lumeo_real_probe VIDEO: prints the width, height, frame rate and frame
// count the video reports.
#include <opencv2/videoio.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumeo_real_probe VIDEO\n");
        return 2;
    }
    cv::VideoCapture capture(argv[1], cv::CAP_FFMPEG);
    if (!capture.isOpened()) {
        std::fprintf(stderr, "lumeo_real_probe: cannot open %s as a video\n", argv[1]);
        return 1;
    }
    std::printf("%d %d %.4f %d\n", static_cast<int>(capture.get(cv::CAP_PROP_FRAME_WIDTH)),
                static_cast<int>(capture.get(cv::CAP_PROP_FRAME_HEIGHT)), capture.get(cv::CAP_PROP_FPS),
                static_cast<int>(capture.get(cv::CAP_PROP_FRAME_COUNT)));
    return 0;
}
