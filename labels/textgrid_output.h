#pragma once
// Where quorral --to-textgrid writes the lists of a label file, and what.
#include <cstddef>
#include <string>
#include <vector>

#include "labels/label_lists.h"

namespace labels {

struct TextGridFile {
    std::string path;
    std::string text;
};

struct TextGridOutputs {
    std::vector<TextGridFile> files;
    bool new_folder = false;    // `output` is to be created as a folder first
    std::size_t left_out = 0;  // labels of no length, which a TextGrid cannot hold
};

// The TextGrids of the label lists read from `in`, each with one interval
// tier named `tier_name`, or by default after its pattern's file name
// ("*/take1.lab": take1; a plain label file: the stem of `in`).
//
// One list goes to the file `output`, or to standard output ("-"). Several
// go into the folder `output`, one NAME.TextGrid per list after its pattern;
// the folder may exist or is made, but is never "-", an existing file, or a
// new name ending in ".TextGrid", which would name a file. Everything else is
// refused before anything is written, with a format_error naming `output` or
// the list: a folder for one list, a pattern that names no single recording,
// two lists for one file, and what intervals_of_labels refuses.
TextGridOutputs textgrid_outputs(const std::vector<LabelList>& lists, const std::string& in,
                                 const std::string& output, const std::string& tier_name);

}  // namespace labels
