// lumeo_decode_only VIDEO: reads every frame of the video and does nothing
// else; the baseline that lumeo's headless replay is compared with.
#include <opencv2/videoio.hpp>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lumeo_decode_only VIDEO\n";
        return 2;
    }
    cv::VideoCapture capture(argv[1]);
    if (!capture.isOpened()) {
        std::cerr << "lumeo_decode_only: " << argv[1] << ": cannot open video\n";
        return 1;
    }
    cv::Mat frame;
    long frames = 0;
    while (capture.read(frame)) ++frames;
    std::cout << frames << " frames decoded\n";
    return 0;
}
