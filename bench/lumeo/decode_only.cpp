// lumeo_decode_only VIDEO: reads every frame of the video and does nothing
// else; the baseline that lumeo's headless replay is compared with.
#include "base/command_line.h"
#include "base/messages.h"

#include <opencv2/videoio.hpp>

#include <iostream>

int main(int argc, char** argv) {
    base::CommandLine command_line("lumeo_decode_only", "VIDEO",
                                   "Decodes every frame of VIDEO through FFmpeg and prints their number.");
    command_line.positionals(1);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    if (command_line.positional_args().empty()) return command_line.usage_failure("VIDEO is missing");
    const std::string& video = command_line.positional_args()[0];
    cv::VideoCapture capture(video, cv::CAP_FFMPEG);
    if (!capture.isOpened()) {
        std::cerr << "lumeo_decode_only: cannot open " << video << " as a video\n";
        return base::exit_failure;
    }
    cv::Mat frame;
    long frames = 0;
    while (capture.read(frame)) ++frames;
    std::cout << frames << " frames decoded\n";
    return base::exit_success;
}
