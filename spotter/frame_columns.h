#pragma once
// The values of each frame that korvid matches: chosen columns of a frame
// table, placed in the first slots of the matcher's 12-value frames. The
// slots left over hold zeros in every frame, so they add nothing to a frame
// distance: matching k < 12 columns costs what matching them alone would.
#include "spotter/frame_table.h"
#include "spotter/htk_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace spotter {

// 0-based column indexes, in the order given.
using column_list = std::vector<int>;

// "1-3,7": 1-based columns and ranges separated by commas, at most 12 in
// all. Throws base::usage_error naming --columns otherwise.
column_list parse_columns(std::string_view text);

// The chosen columns of each frame (empty: the first 12, or all when the
// frames are narrower). Throws base::file_error naming `name` when a column
// lies beyond the frames' width.
feature_seq select_columns(const frame_table& table, const column_list& columns, const std::string& name);

}  // namespace spotter
