/*
 * Loads the proposals of all list entries up front and then serves them hand by hand.
 * read_list_proposals fills state.proposals, begin_video_proposals selects one video's map, and
 * file_proposal looks positions up in the selected map, so they have to be called in that order.
 */
#include "tracker/list_proposals.h"

#include "base/messages.h"

#include <set>

namespace tracker {

void read_list_proposals(lumeo_state& state, base::file_roles& files, const std::vector<std::string>& entries) {
    const std::string& pattern = state.options.proposals;
    if (pattern.empty()) return;
    // A set, so that one video listed twice still counts as one and may use a pattern without {}.
    const std::set<std::string> videos(entries.begin(), entries.end());
    if (pattern.find("{}") == std::string::npos && videos.size() > 1)
        throw base::file_error("--proposals " + base::printable(pattern) + " holds one video's hands, but the list names " +
                               std::to_string(videos.size()) +
                               " videos; put {} in its name where each entry's name goes");
    for (const std::string& entry : entries) {
        if (state.proposals.count(entry)) continue;
        const std::string path = proposals_path(pattern, entry);
        base::add_input(files, "proposals", path);
        state.proposals[entry] = read_hand_proposals(path);
    }
}

void begin_video_proposals(lumeo_state& state, const std::string& entry) {
    const auto found = state.proposals.find(entry);
    // The pointer refers into state.proposals; a std::map keeps its elements in place when others
    // are added, so it holds until that entry is erased.
    state.video_proposals = found == state.proposals.end() ? nullptr : &found->second;
    if (state.video_proposals) 
        ui::note(state.session, "proposals " + base::printable(proposals_path(state.options.proposals, entry)));
}

std::optional<cv::Point> file_proposal(const lumeo_state& state, int frame, bool left) {
    if (!state.video_proposals) return std::nullopt;
    const auto found = state.video_proposals->find(frame);
    if (found == state.video_proposals->end()) return std::nullopt;
    const std::optional<cv::Point2d>& hand = left ? found->second.left : found->second.right;
    if (!hand) return std::nullopt;
    return in_work_image(*hand);
}

}  // namespace tracker
