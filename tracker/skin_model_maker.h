#pragma once
// lumeo --make-skin-model: a skin model measured from rectangles of skin,
// listed in a samples file or dragged over the first frames by the operator.
#include "tracker/lumeo_options.h"

namespace tracker {

// Measures the model of opts.samples_file's rectangles, or of those the
// operator selects in the videos of opts.folder's list (journalled as a
// session of its own), writes it to opts.skin_model_out and prints it.
// Throws base::file_error or std::runtime_error naming the file and reason.
void make_skin_model(lumeo_options opts);

}  // namespace tracker
