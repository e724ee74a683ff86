#include "renderer/outputs.h"

#include "renderer/inputs.h"
#include "renderer/recognition_output.h"
#include "renderer/trajectories.h"

#include "base/file_roles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace renderer {

namespace {

namespace fs = std::filesystem;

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

std::vector<run_file> classic_inputs(std::size_t label_count) {
    std::vector<run_file> inputs = {{"head movement file", head_movement_file}, {"recognition output", recognition_file}};
    for (std::size_t i = 0; i < label_count; ++i) inputs.push_back({"trajectory", trajectory_file_name(i)});
    return inputs;
}

void refuse_inputs_as_outputs(const std::vector<run_file>& inputs, const std::vector<run_file>& outputs) {
    base::file_roles files;
    for (const run_file& f : inputs) base::add_input(files, f.role, f.path);
    for (const run_file& f : outputs) base::add_output(files, f.role, f.path);
    base::refuse_overlaps(files);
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
