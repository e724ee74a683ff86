#pragma once
// Writers of the sample data that `make demo` runs the programs on. Each
// writes into its own subfolder of the given directory and is deterministic.
#include "tracker/testing/synthetic_video.h"

#include <filesystem>
#include <string>

void make_label_samples(const std::filesystem::path& dir);
void make_spotter_samples(const std::filesystem::path& dir);
void make_renderer_samples(const std::filesystem::path& dir);
void make_tracker_samples(const std::filesystem::path& dir);

// The journal of a plain lumeo session on a generated video: keep the
// proposal, then click the right hand in every tracked frame. With an entry,
// the journal names its mode and the list entry of its video.
std::string plain_tracker_events(const tracker::synthetic::video_plan& plan, const std::string& entry = "");
