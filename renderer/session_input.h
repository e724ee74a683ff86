#pragma once
// The files of a recorded session, read into a session (renderer/session.h):
// the gesture labels and the head movements (label files, MLFs or TextGrid
// tiers, "FILE[:TIER]"), and lumeo's feature file.
#include "renderer/session.h"

#include "labels/drop_set.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace renderer {

struct session_sources {
    std::string gestures;                 // FILE[:TIER]
    std::filesystem::path features;
    std::optional<std::string> head;      // FILE[:TIER]
    labels::DropSet drop;                 // labels neither replayed nor taken as head movements
};

// Times are taken to whole 100 ns units, as a label file holds them. Errors
// name the file and the reason.
session read_session(const session_sources& sources);

}  // namespace renderer
