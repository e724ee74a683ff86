// The tracker's video list, the feature file path made from each entry, the
// check that no two entries write one file or another entry's video, and the
// list's own writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tracker/video_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const auto entries = tracker::read_video_list(in, "list.txt");
        for (const std::string& entry : entries) tracker::feature_path("videos", entry);
        std::istringstream again(tracker::format_video_list(entries));
        if (tracker::read_video_list(again, "again") != entries) std::abort();
        base::file_roles files;
        tracker::declare_list_files(files, "fuzz-videos-nonexistent", entries, true);
        base::refuse_overlaps(files);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
