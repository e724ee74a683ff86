/*
 * Tracks both hands through one frame, either with a click for the right hand (track_frame) or by
 * proposing both positions and letting the operator correct them (track_frame_assisted). Both
 * convert the colours first, call predict() once on each filter, find the hands and then correct
 * the filters with the accepted positions. All results go into the shared lumeo_state, partly
 * before the operator answers, so a snapshot must be taken before a frame is tracked if that frame
 * is to be undone.
 */
#include "tracker/frame_tracking.h"

#include "tracker/console.h"
#include "tracker/list_proposals.h"
#include "tracker/simulated_annotator.h"

#include <opencv2/imgproc.hpp>

namespace tracker {

namespace {

const cv::Scalar green(0, 255, 0);
const cv::Scalar red(0, 0, 255);
const cv::Scalar black(0, 0, 0);

// Search windows (from inclusive, to exclusive) around each hand's centre.
constexpr int left_rows[] = {-15, 25}, left_cols[] = {-10, 10};
constexpr int right_rows[] = {-15, 30}, right_cols[] = {-15, 15};

void draw_name(cv::Mat& image, const std::string& video_name) {
    cv::putText(image, video_name, cv::Point(20, 20), cv::FONT_HERSHEY_COMPLEX, 0.5, black, 1, cv::LINE_AA);
}

// The assisted frame as measured or corrected so far, drawn as the plain
// mode draws a finished frame.
void show_assisted(lumeo_state& state, cv::Point left, cv::Point right) {
    // Drawing goes to a copy, so a redraw after a correction starts from the unmarked work_image
    // and leaves no old circles behind.
    state.work_image.copyTo(state.shown);
    cv::circle(state.shown, left, 5, green, cv::FILLED, cv::LINE_8);
    cv::circle(state.shown, right, 5, red, cv::FILLED, cv::LINE_8);
    draw_name(state.shown, state.video_name);
    ui::show(state.session, state.shown);
}

// Both hands searched alike, each in the fixed window around its own last
// position.
found_hands search_windows(lumeo_state& state) {
    found_hands found;
    const cv::Point last[2] = {state.left_hand, state.right_hand};
    cv::KalmanFilter* filters[2] = {&state.kalman_left, &state.kalman_right};
    for (int h = 0; h < 2; ++h) {
        // The prediction only advances the filter here; the window is centred on the last accepted
        // position, not on the predicted one.
        filters[h]->predict();
        // The left hand's window serves both hands here; the larger right-hand window is used only
        // around a click in track_frame.
        const skin_search s = skin_centroid(state.ycrcb_image, state.model, last[h], left_rows[0], left_rows[1],
                                            left_cols[0], left_cols[1]);
        found.point[h] = s.point;
        found.count[h] = s.count;
    }
    return found;
}

// Overwrites only the position, elements 0 and 1 of the state; the other elements and the
// covariance keep what the correction gave them. It has to follow correct_filter, so that the next
// predict() starts from this position.
void anchor_filter(cv::KalmanFilter& filter, cv::Point hand) {
    filter.statePost.at<float>(0) = static_cast<float>(hand.x);
    filter.statePost.at<float>(1) = static_cast<float>(hand.y);
}

// Both hands among the skin blobs, near their predicted positions.
found_hands find_blobs_hands(lumeo_state& state) {
    const cv::Mat& left = state.kalman_left.predict();
    const cv::Mat& right = state.kalman_right.predict();
    return find_hands(state.finder, state.work_image, state.ycrcb_image,
                      {cv::Point2f(left.at<float>(0), left.at<float>(1)),
                       cv::Point2f(right.at<float>(0), right.at<float>(1))});
}

}  // namespace

// The left hand is searched around its last position, the right hand around the operator's click.
// An undo returns after the left hand has moved, both filters have predicted and the green circle
// is drawn on work_image; restore_snapshot puts back the hands and filters but not the image.
frame_outcome track_frame(lumeo_state& state) {
    // Converted before any drawing, so the green circle put on work_image below cannot disturb the
    // colours the right-hand search reads.
    convert_colour(state.work_image, state.ycrcb_image);

    state.kalman_left.predict();
    const skin_search left = skin_centroid(state.ycrcb_image, state.model, state.left_hand,
                                           left_rows[0], left_rows[1], left_cols[0], left_cols[1]);
    state.left_hand = left.point;
    say(std::to_string(left.count) + "\n");
    correct_filter(state.kalman_left, state.measurement, state.left_hand);
    cv::circle(state.work_image, state.left_hand, 5, green, cv::FILLED, cv::LINE_8);

    state.kalman_right.predict();
    say("Give right hand position\n");
    ui::show(state.session, state.work_image);
    if (wait_for_right_hand(state) == frame_outcome::undo) return frame_outcome::undo;
    const cv::Point click = state.click_point;
    state.right_hand = skin_centroid(state.ycrcb_image, state.model, click, right_rows[0],
                                     right_rows[1], right_cols[0], right_cols[1])
                           .point;
    correct_filter(state.kalman_right, state.measurement, state.right_hand);
    cv::circle(state.work_image, state.right_hand, 5, red, cv::FILLED, cv::LINE_8);

    draw_name(state.work_image, state.video_name);
    ui::show(state.session, state.work_image);
    return frame_outcome::accepted;
}

frame_outcome track_frame_assisted(lumeo_state& state) {
    convert_colour(state.work_image, state.ycrcb_image);

    // Runs even when a file supplies both positions, because it also advances the filters and
    // yields the printed count and the flags.
    const found_hands found = state.options.blobs ? find_blobs_hands(state) : search_windows(state);
    say(std::to_string(found.count[0]) + "\n");
    const skin_search left{found.count[0], found.point[0]}, right{found.count[1], found.point[1]};

    // Positions read from a file take the place of the skin search's.
    const cv::Point left_proposal = file_proposal(state, state.frame_index, true).value_or(left.point);
    const cv::Point right_proposal = file_proposal(state, state.frame_index, false).value_or(right.point);

    show_assisted(state, left_proposal, right_proposal);
    // A flag on either hand ends the skipping at once, so the flagged frame itself is already
    // shown for correction.
    if (state.skipping_to_flag && (found.flagged[0] || found.flagged[1])) state.skipping_to_flag = false;
    if (state.skipping_to_flag) {
        // Nobody is asked on a skipped frame, so corrections left from an earlier one must go, or
        // value_or below would take them for this frame's.
        state.left_correction.reset();
        state.right_correction.reset();
    } else {
        annotate_frame(state, left_proposal, right_proposal);
        const frame_outcome outcome = wait_for_corrections(state, [&] {
            show_assisted(state, state.left_correction.value_or(left_proposal),
                          state.right_correction.value_or(right_proposal));
        });
        // Leaves before the hands, the finder's settling and the filter corrections, but the
        // predictions above have already changed the filters.
        if (outcome == frame_outcome::undo) return outcome;
    }
    // Each hand is decided by itself: with proposals (120, 80) and (200, 90) and only the left
    // corrected to (130, 85), the hands become (130, 85) and (200, 90).
    state.left_hand = state.left_correction.value_or(left_proposal);
    state.right_hand = state.right_correction.value_or(right_proposal);
    if (state.options.blobs)
        settle_hands(state.finder, state.frame_index, state.ycrcb_image, found, {state.left_hand, state.right_hand},
                     {state.left_correction.has_value(), state.right_correction.has_value()});
    correct_filter(state.kalman_left, state.measurement, state.left_hand);
    correct_filter(state.kalman_right, state.measurement, state.right_hand);
    // With --blobs a corrected hand is where the operator put it: the filter
    // starts again from there rather than smoothing the jump.
    if (state.options.blobs) {
        if (state.left_correction) anchor_filter(state.kalman_left, state.left_hand);
        if (state.right_correction) anchor_filter(state.kalman_right, state.right_hand);
    }
    return frame_outcome::accepted;
}

// The matrices are cloned because copying a cv::Mat shares its data, and the next predict() would
// then change the snapshot as well.
frame_snapshot take_snapshot(const lumeo_state& state) {
    return {state.kalman_left.statePost.clone(),  state.kalman_left.errorCovPost.clone(),
            state.kalman_right.statePost.clone(), state.kalman_right.errorCovPost.clone(),
            state.left_hand,                      state.right_hand,
            state.click_point,                    remember(state.finder)};
}

// predict() leaves its result in the posterior state too, so the posterior
// state and covariance are the whole of what a frame changes in a filter.
void restore_snapshot(lumeo_state& state, const frame_snapshot& snapshot) {
    // copyTo copies the values rather than sharing them, so the snapshot stays intact while the
    // filters run on.
    snapshot.left_state.copyTo(state.kalman_left.statePost);
    snapshot.left_covariance.copyTo(state.kalman_left.errorCovPost);
    snapshot.right_state.copyTo(state.kalman_right.statePost);
    snapshot.right_covariance.copyTo(state.kalman_right.errorCovPost);
    // Only hands, click, filters and finder come back; the images, the frame index, the
    // corrections and skipping_to_flag stay as they are.
    state.left_hand = snapshot.left_hand;
    state.right_hand = snapshot.right_hand;
    state.click_point = snapshot.click_point;
    restore(state.finder, snapshot.finder);
}

}  // namespace tracker
