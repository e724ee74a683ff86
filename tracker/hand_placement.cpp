#include "tracker/hand_placement.h"

#include "tracker/console.h"
#include "tracker/list_proposals.h"
#include "tracker/operator_input.h"
#include "tracker/simulated_annotator.h"
#include "tracker/window_title.h"

#include <opencv2/imgproc.hpp>

namespace tracker {

namespace {

const cv::Scalar green(0, 255, 0);
const cv::Scalar red(0, 0, 255);

}  // namespace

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
    auto proposal = state.options.blobs
                        ? std::optional(propose_from_blobs(state.finder, state.work_image, state.ycrcb_image))
                        : pair_hands(hand_candidates(state.skin_mask));
    // Hands read from a file replace the blobs' (both alone make a proposal).
    const auto left = file_proposal(state, 0, true), right = file_proposal(state, 0, false);
    if (left && right) proposal = hand_pair{*left, *right};
    else if (proposal && left) proposal->left_hand = *left;
    else if (proposal && right) proposal->right_hand = *right;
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
    // The plain mode marks the frame itself, as it always has; the assisted
    // mode marks a copy, so that the frame it measures is never drawn on.
    cv::Mat& marked = state.options.assist ? state.shown : state.work_image;
    if (state.options.assist) state.work_image.copyTo(state.shown);
    cv::circle(marked, state.left_hand, 5, green, cv::FILLED, cv::LINE_8);
    cv::circle(marked, state.right_hand, 5, red, cv::FILLED, cv::LINE_8);
    ui::show(state.session, marked);
    annotate_proposal(state);
    if (!proposal_kept(state)) {
        show_title(state, "click the left, then the right hand, a key after each");
        place_hands_by_mouse(state);
    }
}

}  // namespace tracker
