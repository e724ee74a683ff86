#include "renderer/outputs.h"

#include "renderer/inputs.h"
#include "renderer/recognition_output.h"
#include "renderer/trajectories.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace renderer {

namespace {

namespace fs = std::filesystem;

bool same_place(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return base::same_file(a, b) || fs::weakly_canonical(a, ignored) == fs::weakly_canonical(b, ignored);
}

// fsync of a file that its writer has already closed; commit() then finds
// nothing left to write and only renames.
void sync_to_disk(const base::OutputFile& file) {
    if (file.in_place()) return;
    const int fd = ::open(file.writing_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw base::system_error("cannot write", file.target(), errno);
    const bool synced = ::fsync(fd) == 0;
    const int reason = errno;
    ::close(fd);
    if (!synced) throw base::system_error("cannot write", file.target(), reason);
}

}  // namespace

std::vector<fs::path> classic_inputs(std::size_t label_count) {
    std::vector<fs::path> inputs = {head_movement_file, recognition_file};
    for (std::size_t i = 0; i < label_count; ++i) inputs.emplace_back(trajectory_file_name(i));
    return inputs;
}

void refuse_overlaps(const std::vector<run_output>& outputs, const std::vector<fs::path>& inputs) {
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        std::vector<fs::path> others = inputs;
        for (std::size_t earlier = 0; earlier < o; ++earlier) others.push_back(outputs[earlier].path);
        for (const fs::path& other : others)
            if (same_place(outputs[o].path, other))
                throw base::file_error("cannot write " + outputs[o].described + ": it is " + other.string() +
                                       ", which this run reads or writes");
    }
}

void commit_outputs(video_file& video, base::OutputFile& start_frames, const std::vector<std::int32_t>& frames) {
    std::ostringstream text;
    write_start_frames(text, frames);
    start_frames.write(text.str());
    start_frames.release_descriptor();
    sync_to_disk(*video.output);
    sync_to_disk(start_frames);
    video.output->commit();
    try {
        start_frames.commit();
    } catch (const base::file_error& e) {
        throw base::file_error(std::string(e.what()) + " (the video " + video.output->target().string() +
                               " is the new one; " + start_frames.target().string() + " still holds the earlier frames)");
    }
}

}  // namespace renderer
