// Reading back what a video file really holds, whatever its header says.
#include "renderer/video_contents.h"

#include "base/messages.h"
#include "base/testing/test_support.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

namespace renderer {
namespace {

using namespace base::testing;

// Ten MJPG frames of a moving dot: the header says 10 whatever follows.
std::string ten_frame_avi(const ScratchDir& dir) {
    const fs::path path = dir / "ten.avi";
    cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                           cv::Size(64, 48), true);
    cv::Mat frame(48, 64, CV_8UC3);
    for (int k = 0; k < 10; ++k) {
        frame.setTo(cv::Scalar::all(0));
        // The dot moves 5 pixels a frame, so the pictures differ from one another.
        cv::circle(frame, {5 * k, 20}, 4, cv::Scalar::all(255), -1);
        writer.write(frame);
    }
    // Finishes the file, index included; read before this, it could be incomplete.
    writer.release();
    return read_file(path);
}

TEST(VideoContents, CountsThePacketsAndTheIndexThatReachedTheFile) {
    ScratchDir dir;
    const std::string whole = ten_frame_avi(dir);
    // Searched from the end because the index follows the frames, whose compressed bytes might
    // hold the same four characters.
    const std::size_t index = whole.rfind("idx1");
    ASSERT_NE(index, std::string::npos);
    struct example {
        const char* what;
        std::string bytes;
        std::int64_t frames, indexed;
    };
    // The index is a chunk of 8 bytes of tag and size, then 16 bytes per frame. Keeping 8 + 16 * 4
    // bytes of it leaves four entries, while all ten frames before it are still whole.
    const example examples[] = {
        {"whole", whole, 10, 10},
        {"cut before the index", whole.substr(0, index), 10, 0},
        {"cut inside the index", whole.substr(0, index + 8 + 16 * 4), 10, 4},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        write_file(dir / "v.avi", e.bytes);
        const video_contents contents = read_video_contents(dir / "v.avi", "v.avi");
        EXPECT_EQ(contents.frames, e.frames);
        EXPECT_EQ(contents.indexed_frames, e.indexed);
    }
    // "movi" opens the list of frames, so halfway from there to the index some of the ten are cut
    // off.
    const std::size_t frames_start = whole.find("movi");
    write_file(dir / "v.avi", whole.substr(0, (frames_start + index) / 2));  // among the frames
    EXPECT_LT(read_video_contents(dir / "v.avi", "v.avi").frames, 10);
}

TEST(VideoContents, AFileThatIsNoVideoIsAnErrorNamingIt) {
    ScratchDir dir;
    for (const std::string& bytes : {std::string(), std::string("an earlier video"), std::string(4096, '\0')}) {
        write_file(dir / "v.avi", bytes);
        try {
            // The path and the name to show are separate arguments; they differ here to prove that
            // the message uses the second.
            read_video_contents(dir / "v.avi", "shown.avi");
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const base::file_error& e) {
            // rfind with position 0 can match at the very start alone, so this checks a prefix.
            EXPECT_EQ(std::string(e.what()).rfind("cannot read the video shown.avi: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace renderer
