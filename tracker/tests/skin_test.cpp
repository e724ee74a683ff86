/*
 * Pins down the steps that turn a video frame into a hand position: reading a skin model, halving
 * the frame, converting its colours, judging pixels by their scaled distance from the model's
 * mean, and averaging the skin pixels in a window. The steps are tested apart from one another, on
 * small images painted with chosen channel values, so the expected counts and means can be worked
 * out by hand. Two helpers feed most of the tests: one builds the bytes of a model file, the other
 * a model in memory. In both, the two means come before the four covariance terms.
 */
#include "tracker/tracker.h"

#include <gtest/gtest.h>

#include <limits>

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

using tracker::skin_model;

std::string little_endian_bytes(std::initializer_list<double> values) {
    std::string bytes;
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    return bytes;
}

// The off-diagonal terms get opposite signs, so they cancel in the quadratic form x'Cx and leave
// the two variances alone to decide whether the matrix is positive definite. A huge `off`
// therefore still gives a valid model.
skin_model model_of(double m1, double m2, double var1, double var2, double off = 0) {
    skin_model model;
    model.mean[0] = m1;
    model.mean[1] = m2;
    model.covariance[0] = var1;
    model.covariance[1] = off;
    model.covariance[2] = -off;
    model.covariance[3] = var2;
    return model;
}

// A chroma image whose channels 1 and 2 are given per pixel; channel 0 is noise.
cv::Mat chroma(int rows, int cols, int c1, int c2) {
    // The two channels that a model describes are 1 and 2; the constant 77 in channel 0 must not
    // influence a result.
    cv::Mat image(rows, cols, CV_8UC3, cv::Scalar(77, c1, c2));
    return image;
}

TEST(SkinModel, ReadsSixLittleEndianDoublesAndIgnoresTheRest) {
    // Six doubles take 48 bytes, and the text after them must not be an error. The values are
    // exact in binary, so the comparisons below need no tolerance.
    std::istringstream in(little_endian_bytes({150.5, 100.25, 16, 0.5, -0.5, 9}) + "trailing");
    const skin_model model = tracker::read_skin_model(in, "statistics.bin");
    EXPECT_EQ(model.mean[0], 150.5);
    EXPECT_EQ(model.mean[1], 100.25);
    EXPECT_EQ(model.covariance[0], 16);
    EXPECT_EQ(model.covariance[1], 0.5);
    EXPECT_EQ(model.covariance[2], -0.5);
    EXPECT_EQ(model.covariance[3], 9);
}

TEST(SkinModel, RefusesShortOrMissingFilesNamingThem) {
    const std::string full = little_endian_bytes({1, 2, 3, 4, 5, 6});
    // An empty file, one whole double, and one byte less than the 48 needed. The last catches a
    // reader that accepts a partly filled sixth value.
    for (std::size_t size : {0ul, 8ul, 47ul}) {
        std::istringstream in(full.substr(0, size));
        try {
            tracker::read_skin_model(in, "short.bin");
            ADD_FAILURE() << size << " bytes accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("short.bin"), std::string::npos);
            // The message must give the number of bytes found, not just say that the file is
            // short.
            EXPECT_NE(std::string(e.what()).find(std::to_string(size) + " bytes"), std::string::npos)
                << e.what();
        }
    }
    // This overload takes a path, so a file that cannot be opened has to throw as well instead of
    // yielding a default model.
    EXPECT_THROW(tracker::read_skin_model("/nonexistent/statistics.bin"), std::runtime_error);
}

// A refusal must name the file and give the right reason: infinities and NaN are reported as not
// finite, not as a matrix that fails to be positive definite. In the correlation case the
// determinant is 1*1 - 2*2 = -3, although both variances are positive.
TEST(SkinModel, RefusesValuesThatAreNoModelNamingTheFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::initializer_list<double> values;
        const char* reason;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, "positive definite"},       // an all-zero file
        {{150, 100, -16, 0, 0, 9}, "positive definite"},  // negative variance
        {{150, 100, 16, 0, 0, 0}, "positive definite"},   // one variance zero
        {{150, 100, 1, 2, 2, 1}, "positive definite"},    // correlation above 1
        {{150, 100, inf, 0, 0, 9}, "finite"},
        {{nan, 100, 16, 0, 0, 9}, "finite"},
        {{150, 100, 16, nan, 0, 9}, "finite"},
    };
    for (const auto& c : cases) {
        std::istringstream in(little_endian_bytes(c.values));
        try {
            tracker::read_skin_model(in, "zero.bin");
            ADD_FAILURE() << "accepted a model refused for: " << c.reason;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("zero.bin"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Correlated but positive definite, and antisymmetric off-diagonal terms,
    // which the skin test ignores anyway, are models.
    for (const auto& values : {std::initializer_list<double>{150, 100, 16, 7.9, 7.9, 4},
                               std::initializer_list<double>{150, 100, 16, 1e6, -1e6, 9}}) {
        // The first model is close to the limit: its determinant is 16*4 - 7.9*7.9 = 64 - 62.41 =
        // 1.59, still above zero.
        std::istringstream in(little_endian_bytes(values));
        EXPECT_NO_THROW(tracker::read_skin_model(in, "ok.bin"));
    }
}

TEST(SkinModel, WrittenModelReadsBackTheSame) {
    const skin_model model = model_of(150.5, -100.25, 16, 9, 0.125);
    const std::string bytes = tracker::format_skin_model(model);
    // Comparing with independently built bytes fixes the file layout; a round trip alone would
    // also pass if writer and reader shared the same wrong order.
    EXPECT_EQ(bytes, little_endian_bytes({150.5, -100.25, 16, 0.125, -0.125, 9}));
    std::istringstream in(bytes);
    const skin_model back = tracker::read_skin_model(in, "model.bin");
    EXPECT_EQ(format_skin_model(back), bytes);
}

// The distance is (c1-128)^2/1 + (c2-100)^2/0.5, and a pixel is skin while it is strictly below 3.
// One step in channel 2 costs 2, so (128,101) is skin, while (129,101) reaches 1 + 2 = 3 and is
// not.
TEST(IsSkin, BoundaryAtScaledDistanceThree) {
    // mean (128, 100), variances 1 and 0.5: distances are exact in binary.
    const skin_model model = model_of(128, 100, 1, 0.5);
    const struct {
        int c1, c2;
        bool skin;
    } cases[] = {
        {128, 100, true},   // at the mean
        {129, 100, true},   // 1
        {129, 101, false},  // 1 + 2 = 3 exactly: not skin
        {127, 99, false},   // same on the other side
        {130, 100, false},  // 4
        {128, 101, true},   // 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(tracker::is_skin(chroma(1, 1, c.c1, c.c2), 0, 0, model), c.skin)
            << c.c1 << "," << c.c2;
}

TEST(IsSkin, OffDiagonalCovarianceHasNoEffect) {
    cv::Mat image(40, 50, CV_8UC3);
    cv::randu(image, 90, 140);
    cv::Mat plain, skewed;
    tracker::build_skin_mask(image, model_of(115, 115, 60, 80, 0), plain);
    tracker::build_skin_mask(image, model_of(115, 115, 60, 80, 1e6), skewed);
    EXPECT_EQ(cv::countNonZero(plain != skewed), 0);
    // Two masks that are both empty or both full would agree whatever the covariance did, so this
    // and the next check make sure that the random image has pixels on both sides of the boundary.
    EXPECT_GT(cv::countNonZero(plain), 0);
    EXPECT_LT(cv::countNonZero(plain), plain.rows * plain.cols);
}

TEST(SkinMask, MarksSkinPixelsOnly) {
    const skin_model model = model_of(150, 90, 4, 4);
    cv::Mat image = chroma(10, 12, 60, 200);
    cv::Mat mask;
    tracker::build_skin_mask(image, model, mask);
    EXPECT_EQ(cv::countNonZero(mask), 0);
    // The rectangle covers columns 2..5 and rows 3..7, which is 20 pixels. The same mask is passed
    // again, so the second call has to replace the earlier content.
    image(cv::Rect(2, 3, 4, 5)).setTo(cv::Scalar(0, 150, 90));
    tracker::build_skin_mask(image, model, mask);
    EXPECT_EQ(mask.type(), CV_8UC1);
    EXPECT_EQ(cv::countNonZero(mask), 20);
    // `at` takes the row first: (3, 2) is the rectangle's top left pixel and (2, 2) the one just
    // above it.
    EXPECT_EQ(mask.at<unsigned char>(3, 2), 255);
    EXPECT_EQ(mask.at<unsigned char>(2, 2), 0);
}

// Starts from an image without skin: its background lies (60-150)^2/4 = 2025 away in channel 1
// alone, far above the limit of 3. googletest builds a new fixture for every test, so painted
// areas do not carry over between tests.
class SkinCentroid : public ::testing::Test {
protected:
    skin_model model = model_of(150, 90, 4, 4);
    cv::Mat image = chroma(60, 80, 60, 200);
    void skin(cv::Rect area) { image(area).setTo(cv::Scalar(0, 150, 90)); }
};

TEST_F(SkinCentroid, MeanOfSkinPixelsInsideTheWindow) {
    skin(cv::Rect(30, 20, 4, 6));  // columns 30..33, rows 20..25
    // The first pair of offsets bounds the rows and the second the columns, although the centre is
    // given as (x, y). Here the window spans rows 7..46 and columns 22..41 and holds the whole
    // patch.
    const auto found = tracker::skin_centroid(image, model, {32, 22}, -15, 25, -10, 10);
    EXPECT_EQ(found.count, 24);
    EXPECT_EQ(found.point, cv::Point(32, 22));  // means 31.5 -> 32, 22.5 -> 22
    // The window's far ends are exclusive: rows 20..21 only, columns 30..31.
    const auto clipped = tracker::skin_centroid(image, model, {30, 20}, -5, 2, -5, 2);
    EXPECT_EQ(clipped.count, 4);
}

// Exact halves go to the even neighbour: 10.5 becomes 10 but 11.5 becomes 12. Rounding halves up
// would give 11 in the first case. The row offsets 0 and 1 select a single row, so the patch
// painted first does not enter the second mean.
TEST_F(SkinCentroid, TiesRoundToEven) {
    skin(cv::Rect(10, 10, 2, 1));  // x mean 10.5
    EXPECT_EQ(tracker::skin_centroid(image, model, {10, 10}, 0, 1, 0, 5).point, cv::Point(10, 10));
    skin(cv::Rect(11, 20, 2, 1));  // x mean 11.5
    EXPECT_EQ(tracker::skin_centroid(image, model, {11, 20}, 0, 1, 0, 5).point, cv::Point(12, 20));
}

TEST_F(SkinCentroid, WindowPastTheBorderCountsOnlyPixelsInside) {
    image.setTo(cv::Scalar(0, 150, 90));
    // Of rows -15..24 and columns -10..9, the image holds rows 0..24 and columns 0..9.
    EXPECT_EQ(tracker::skin_centroid(image, model, {0, 0}, -15, 25, -10, 10).count, 25 * 10);
    // Rows 44..59 and columns 64..79 remain, 16 of each, as the image ends at row 59 and column
    // 79.
    EXPECT_EQ(tracker::skin_centroid(image, model, {79, 59}, -15, 30, -15, 15).count, 16 * 16);
    // Wholly outside: no pixel, and the hand stays at the window's centre.
    const auto outside = tracker::skin_centroid(image, model, {-40, 100}, -15, 25, -10, 10);
    EXPECT_EQ(outside.count, 0);
    EXPECT_EQ(outside.point, cv::Point(-40, 100));
}

TEST_F(SkinCentroid, CentreAtTheEndsOfTheIntRangeFindsNothing) {
    // Clicks replayed from an event file may hold any int ("click 2147483647 5").
    image.setTo(cv::Scalar(0, 150, 90));
    // Adding an offset such as 30 to the largest int, or -15 to the smallest, does not fit an int,
    // and signed overflow is undefined in C++. With the whole image painted as skin, a window that
    // wrapped round into the picture would show up as a count above zero.
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    for (const cv::Point centre : {cv::Point(most, 5), cv::Point(5, most), cv::Point(least, least)}) {
        const auto found = tracker::skin_centroid(image, model, centre, -15, 30, -15, 15);
        EXPECT_EQ(found.count, 0);
        EXPECT_EQ(found.point, centre);
    }
}

TEST(PrepareFrame, HalvesRoundingDownAndKeepsTheTopOnTop) {
    // Both sides are odd, so 321 x 241 must give 160 x 120. The red patch in one corner would
    // reveal a flipped image, and the clone a changed input.
    cv::Mat frame(241, 321, CV_8UC3, cv::Scalar(200, 30, 30));
    frame(cv::Rect(0, 0, 40, 30)).setTo(cv::Scalar(30, 30, 200));
    const cv::Mat original = frame.clone();
    cv::Mat work;
    tracker::prepare_frame(frame, work);
    EXPECT_EQ(work.size(), cv::Size(160, 120));
    EXPECT_EQ(work.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(frame, original, cv::NORM_INF), 0);
    // The 40 x 30 patch shrinks to 20 x 15, so (5, 5) lies well inside it, away from edges where
    // resampling may mix colours.
    EXPECT_EQ(work.at<cv::Vec3b>(5, 5), cv::Vec3b(30, 30, 200));      // patch at top left
    EXPECT_EQ(work.at<cv::Vec3b>(110, 150), cv::Vec3b(200, 30, 30));  // background
}

TEST(ConvertColour, ReadsBlueAsRed) {
    // Pure blue in B, G, R order: the conversion takes the first byte for red,
    // so channel 1 carries a blue difference and channel 2 a red difference.
    cv::Mat work(1, 1, CV_8UC3, cv::Scalar(255, 0, 0)), ycrcb;
    tracker::convert_colour(work, ycrcb);
    // Taken as red, 255 weighs 0.299 and gives a brightness of about 76.2; as blue it would weigh
    // 0.114 and give about 29.
    const double y = 0.299 * 255;
    const cv::Vec3b pixel = ycrcb.at<cv::Vec3b>(0, 0);
    EXPECT_NEAR(pixel[0], y, 1);
    // (255 - 76.245) * 0.713 + 128 is about 255.5, beyond what a byte holds, hence the cap at 255.
    // Channel 2 comes to about 85.
    EXPECT_NEAR(pixel[1], std::min(255.0, (255 - y) * 0.713 + 128), 1);
    EXPECT_NEAR(pixel[2], (0 - y) * 0.564 + 128, 1);
}

}  // namespace
