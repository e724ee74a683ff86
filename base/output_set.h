#pragma once
// The outputs of one run, replaced together.
//
// A run that writes several files must not leave some of them new and the
// others old when it fails on a later one. Every output is therefore opened
// (a place that cannot be written fails there, before anything is replaced)
// and filled first; commit() then writes each one whole to disk under its
// temporary name, and only when all of them are complete renames them over
// their targets. A failure before the renames leaves every earlier file as
// it was; outputs written in place (standard output, a FIFO) get what is
// still buffered only after every file is complete.
//
//   base::OutputSet outputs;
//   outputs.add("result", result_text);
//   write_scores(outputs.add("scores.tsv"), ...);
//   outputs.commit();
#include <deque>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "base/output_file.h"

namespace base {

class OutputSet {
public:
    // A new output, opened now, to be filled by the caller.
    OutputFile& add(std::filesystem::path target);
    // A new output with its whole content, kept until commit().
    OutputFile& add(std::filesystem::path target, std::string_view data);
    // An output the caller owns (and keeps alive until commit()).
    void include(OutputFile& file) { files_.push_back(&file); }

    // Completes every output, then renames each over its target, in the
    // order they were added. Throws base::file_error naming the output; when
    // a rename fails after others succeeded, the message says which files
    // are new and which kept their earlier content.
    void commit();

private:
    std::deque<OutputFile> owned_;  // a deque never moves what it holds
    std::vector<OutputFile*> files_;
};

// commit() over files the caller owns.
void commit_together(std::span<OutputFile* const> files);

}  // namespace base
