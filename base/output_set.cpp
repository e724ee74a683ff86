/*
 * Finishes a group of outputs in two phases, completing them all before the first rename. Owned
 * and included files share one pointer list, so both get the same treatment.
 */
#include "base/output_set.h"

#include "base/messages.h"

#include <string>

namespace base {
namespace {

// Outputs written in place are left out, since no rename replaces them.
std::string names(std::span<OutputFile* const> files) {
    std::string text;
    for (const OutputFile* file : files)
        if (!file->in_place()) text += (text.empty() ? "" : ", ") + printable(file->target().string());
    return text;
}

}  // namespace

OutputFile& OutputSet::add(std::filesystem::path target) {
    OutputFile& file = owned_.emplace_back(std::move(target));
    files_.push_back(&file);
    return file;
}

OutputFile& OutputSet::add(std::filesystem::path target, std::string_view data) {
    OutputFile& file = add(std::move(target));
    file.buffer() += data;
    file.flush_if_full();
    return file;
}

void OutputSet::commit() { commit_together(files_); }

void commit_together(std::span<OutputFile* const> files) {
    // Files first: a pipe that has its data cannot take it back.
    for (OutputFile* file : files)
        if (!file->in_place()) file->complete();
    for (OutputFile* file : files)
        if (file->in_place()) file->complete();
    // Each file is already completed here, so for a regular file only the rename can still fail.
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i]->commit();
        } catch (const file_error& e) {
            if (i == 0) throw;
            // The failing file counts as unchanged: when b fails among a, b, c, a is new and b, c
            // are as they were.
            throw file_error(std::string(e.what()) + " (new: " + names(files.first(i)) +
                             "; as they were: " + names(files.subspan(i)) + ")");
        }
    }
}

}  // namespace base
