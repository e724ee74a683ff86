// The drawn figure: colours, shapes in the right order, nothing left over.
#include "renderer/figure.h"

#include <gtest/gtest.h>

namespace renderer {
namespace {

const cv::Vec3b black(0, 0, 0), white(255, 255, 255), flesh(83, 93, 157);

cv::Mat drawn(const figure& f) {
    cv::Mat canvas = make_canvas();
    draw_figure(canvas, f);
    return canvas;
}

TEST(Figure, RestPosePixels) {
    const cv::Mat canvas = drawn(figure{});
    ASSERT_EQ(canvas.size(), cv::Size(360, 288));
    ASSERT_EQ(canvas.type(), CV_8UC3);
    struct pixel {
        cv::Point at;
        cv::Vec3b colour;
    };
    const pixel pixels[] = {
        {{0, 0}, black},
        {{180, 100}, flesh},  // head
        {{146, 262}, flesh},  // left hand, covering the end of the forearm
        {{196, 250}, flesh},  // right hand
        {{178, 180}, white},  // trunk between hip and neck
        {{178, 140}, white},  // the neck, below the head
        {{139, 143}, white},  // left shoulder dot
        {{180, 123}, flesh},  // the head oval covers the top of the neck bone
        {{203, 100}, black},  // just right of the head oval
    };
    for (const pixel& p : pixels) EXPECT_EQ(canvas.at<cv::Vec3b>(p.at), p.colour) << p.at;
}

TEST(Figure, TheNeckBoneFollowsTheHead) {
    figure raised;
    raised.head.y = 50;  // oval from y 23 to 77; the neck bone shows from 78 on
    EXPECT_EQ(drawn(figure{}).at<cv::Vec3b>(90, 179), flesh);
    EXPECT_EQ(drawn(raised).at<cv::Vec3b>(90, 179), white);
}

TEST(Figure, JointsOutsideTheCanvasAreClipped) {
    figure outside;
    outside.head.y = -40;
    outside.hand_left = {-500, 900};
    outside.hand_right = {100000, -100000};
    const cv::Mat canvas = drawn(outside);
    EXPECT_EQ(canvas.at<cv::Vec3b>(0, 180), white);  // the neck bone, its head above the canvas
    EXPECT_EQ(canvas.at<cv::Vec3b>(143, 139), white);
}

TEST(Figure, AFarOffHandDrawsTheBoneTowardsIt) {
    // Straight up from the elbow: whether the hand is 5000 or a billion
    // pixels away, the canvas shows the same forearm.
    figure near_hand, far_hand;
    near_hand.hand_left = {115, -5000};
    far_hand.hand_left = {115, -1000000000};
    EXPECT_EQ(cv::norm(drawn(near_hand), drawn(far_hand), cv::NORM_INF), 0.0);
    EXPECT_EQ(drawn(far_hand).at<cv::Vec3b>(0, 115), white);
}

TEST(Figure, DrawingClearsThePreviousFrame) {
    figure moved;
    moved.head.y = 130;
    moved.hand_left = {20, 20};
    cv::Mat canvas = make_canvas();
    canvas.setTo(cv::Scalar(1, 2, 3));
    draw_figure(canvas, moved);
    draw_figure(canvas, figure{});
    EXPECT_EQ(cv::norm(canvas, drawn(figure{}), cv::NORM_INF), 0.0);
}

}  // namespace
}  // namespace renderer
