#pragma once
// Reference tracks of a generated video, in the CSV form lumeo's simulated
// annotator reads: each hand of the plan at its true centre, the one further
// left in the image named left.
#include "tracker/testing/synthetic_video.h"

#include <functional>
#include <string>

namespace tracker::testing {

// Rows for the frames `wanted` accepts; `shift` moves a hand's reference
// (frame, hand index) away from its true centre.
inline std::string reference_csv(const synthetic::video_plan& plan, const std::function<bool(int)>& wanted,
                                 const std::function<cv::Point(int, int)>& shift = nullptr) {
    std::string out = "frame,hand,x,y,score\n";
    for (int k = 0; k < plan.frames; ++k) {
        if (!wanted(k) || plan.hands.size() != 2) continue;
        cv::Point at[2] = {plan.hands[0].at(k), plan.hands[1].at(k)};
        for (int h = 0; h < 2; ++h)
            if (shift) at[h] += shift(k, h);
        const int left = at[0].x <= at[1].x ? 0 : 1;
        for (int h : {left, 1 - left})
            out += std::to_string(k) + "," + (h == left ? "left" : "right") + "," + std::to_string(at[h].x) + "," +
                   std::to_string(at[h].y) + ",1.0\n";
    }
    return out;
}

}  // namespace tracker::testing
