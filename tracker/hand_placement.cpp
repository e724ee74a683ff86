#include "tracker/hand_placement.h"

#include "tracker/console.h"
#include "tracker/simulated_annotator.h"
#include "tracker/window_title.h"

#include <opencv2/imgproc.hpp>

namespace tracker {

namespace {

const cv::Scalar green(0, 255, 0);
const cv::Scalar red(0, 0, 255);

}  // namespace

void want_clicks(lumeo_state& state) {
    if (state.clicks_wanted) return;
    state.session.on_click = [&state](int x, int y) {
        state.click_point = {x, y};
        state.right_correction = cv::Point(x, y);
    };
    if (state.options.assist)
        state.session.on_right_click = [&state](int x, int y) { state.left_correction = cv::Point(x, y); };
    state.clicks_wanted = true;
}

cv::Point ask_click(lumeo_state& state) {
    want_clicks(state);
    ui::wait_key(state.session);
    return state.click_point;
}

void place_hands_by_mouse(lumeo_state& state) {
    say("Click on Left Hand\n");
    state.left_hand = ask_click(state);
    say("Ok. Left hand is located at " + std::to_string(state.left_hand.x) + "," +
        std::to_string(state.left_hand.y) + "\n");
    say("Click on Right Hand\n");
    state.right_hand = ask_click(state);
    say("Ok. Right hand is located at " + std::to_string(state.right_hand.x) + "," +
        std::to_string(state.right_hand.y) + "\n");
}

void propose_hands(lumeo_state& state) {
    const auto proposal = state.options.blobs
                              ? std::optional(propose_from_blobs(state.finder, state.work_image, state.ycrcb_image))
                              : pair_hands(hand_candidates(state.skin_mask));
    if (!proposal) {
        // Nothing to keep: show the plain frame and let the operator click.
        ui::show(state.session, state.work_image);
        show_title(state, "no proposal: click the left, then the right hand, a key after each");
        annotate_placement(state);
        place_hands_by_mouse(state);
        return;
    }
    state.left_hand = proposal->left_hand;
    state.right_hand = proposal->right_hand;
    cv::circle(state.work_image, state.left_hand, 5, green, cv::FILLED, cv::LINE_8);
    cv::circle(state.work_image, state.right_hand, 5, red, cv::FILLED, cv::LINE_8);
    ui::show(state.session, state.work_image);
    show_title(state, "proposal: space keeps it, any other key: click the left, then the right hand");
    annotate_proposal(state);
    if (ui::wait_key(state.session) != space_key) {
        show_title(state, "click the left, then the right hand, a key after each");
        place_hands_by_mouse(state);
    }
}

}  // namespace tracker
