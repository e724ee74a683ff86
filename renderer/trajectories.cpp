#include "renderer/trajectories.h"

#include "base/input_file.h"
#include "base/messages.h"

#include <charconv>
#include <sstream>

namespace renderer {

namespace {

// Next white-space separated integer; false at the end of the input.
// Throws when a word is there but is not a 32-bit integer.
bool next_int(std::istream& in, const std::string& name, int& value) {
    std::string word;
    if (!(in >> word)) {
        if (in.bad()) throw base::file_error("cannot read " + name);
        return false;
    }
    const char* first = word.data();
    // from_chars takes no plus sign; a second sign after it stays an error.
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') ++first;
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        throw base::format_error(name + ": \"" + base::printable(word) + "\" is not an integer");
    return true;
}

int require_int(std::istream& in, const std::string& name, const char* what) {
    int value = 0;
    if (!next_int(in, name, value)) throw base::format_error(name + ": file ends before " + what);
    return value;
}

int require_row_int(std::istream& in, const std::string& name, int row, int rows) {
    int value = 0;
    if (!next_int(in, name, value))
        throw base::format_error(name + ": file ends in row " + std::to_string(row) + " of the " +
                                 std::to_string(rows) + " rows it announces");
    return value;
}

}  // namespace

trajectory read_trajectory(std::istream& in, const std::string& name) {
    const int rows = require_int(in, name, "the row count");
    if (rows < 0) throw base::format_error(name + ": negative row count " + std::to_string(rows));
    for (int i = 0; i < 3; ++i) require_int(in, name, "the three integers after the row count");
    trajectory t;
    // Rows are appended as they are read, so a huge announced count costs
    // nothing until the numbers are really there.
    for (int j = 0; j < rows; ++j) {
        t.right_dx.push_back(require_row_int(in, name, j, rows));
        t.right_dy.push_back(require_row_int(in, name, j, rows));
        t.left_dx.push_back(require_row_int(in, name, j, rows));
        t.left_dy.push_back(require_row_int(in, name, j, rows));
    }
    return t;
}

trajectory read_trajectory(const std::filesystem::path& path) {
    std::istringstream in(base::read_whole_file(path));
    return read_trajectory(in, path.string());
}

std::string trajectory_file_name(std::size_t label_index) {
    return std::to_string(label_index) + ".dat";
}

std::vector<trajectory> read_trajectories(std::size_t label_count, const std::filesystem::path& dir,
                                          std::ostream& names_out) {
    std::vector<trajectory> trajectories;
    trajectories.reserve(label_count);
    for (std::size_t i = 0; i < label_count; ++i) {
        const std::string name = trajectory_file_name(i);
        names_out << name << '\n';
        trajectories.push_back(read_trajectory(dir / name));
    }
    return trajectories;
}

void print_left_hand_rows(std::ostream& out, const trajectory& t) {
    for (int j = 0; j < t.rows(); ++j) out << t.left_dx[j] << ',' << t.left_dy[j] << '\n';
}

}  // namespace renderer
