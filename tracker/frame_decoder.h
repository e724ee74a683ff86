#pragma once
// A thread that decodes frames from a capture, at most `depth` frames ahead
// of the one who takes them. Only decoding runs here: halving a frame costs
// about as much as decoding a cheap codec, and the taker's thread has room
// for it. It owns the capture from start to stop; nobody else may touch it
// in between.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tracker {

struct frame_decoder {
    frame_decoder(cv::VideoCapture& capture, std::size_t depth);
    frame_decoder(const frame_decoder&) = delete;
    frame_decoder& operator=(const frame_decoder&) = delete;
    ~frame_decoder();  // stops the thread

    // The next decoded frame, waiting for it; false once the video has
    // ended. An error of the decoding is thrown here. The frame passed in is
    // given back to be decoded into again, which spares a new allocation
    // (and its page faults) for every frame.
    bool take(cv::Mat& frame);

    cv::VideoCapture& capture;
    std::size_t depth;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<cv::Mat> ready;
    std::vector<cv::Mat> spare;  // taken frames given back, decoded into again
    bool ended = false;
    bool stopping = false;
    std::exception_ptr error;
    std::thread thread;
};

}  // namespace tracker
