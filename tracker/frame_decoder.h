#pragma once
// A thread that reads frames from a capture and prepares them, at most
// `depth` frames ahead of the one who takes them. It owns the capture from
// start to stop; nobody else may touch it in between.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace tracker {

struct frame_decoder {
    frame_decoder(cv::VideoCapture& capture, std::size_t depth);
    frame_decoder(const frame_decoder&) = delete;
    frame_decoder& operator=(const frame_decoder&) = delete;
    ~frame_decoder();  // stops the thread

    // The next prepared frame, waiting for it; false once the video has
    // ended. An error of the preparation is thrown here.
    bool take(cv::Mat& work_image);

    cv::VideoCapture& capture;
    std::size_t depth;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<cv::Mat> ready;
    bool ended = false;
    bool stopping = false;
    std::exception_ptr error;
    std::thread thread;
};

}  // namespace tracker
