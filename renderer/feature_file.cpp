/*
 * Turns the text of a feature file into one pair of hand positions per line. read_feature_file
 * loads the whole file, read_features cuts it at line feeds, and read_line checks and converts
 * each piece. The first malformed line ends the reading with an exception, so a returned vector
 * has an entry for each line and its index is the frame number.
 */
#include "renderer/feature_file.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/word_scanner.h"

#include <array>

namespace renderer {

namespace {

constexpr std::size_t columns = 8;

[[noreturn]] void refuse(const std::string& name, std::size_t line, const std::string& reason) {
    throw base::format_error(name + ": line " + std::to_string(line) + ": " + reason +
                           "; a feature file of lumeo holds eight numbers per line (lx ly lvx lvy rx ry rvx rvy)");
}

// The eight numbers of one line (without its line feed).
hand_positions read_line(std::string_view text, const std::string& name, std::size_t line) {
    std::array<double, columns> values{};
    std::size_t count = 0;
    base::WordScanner words(text);
    for (std::string_view word = words.next_word(); !word.empty(); word = words.next_word()) {
        // Checked before the store below, so a ninth word never writes past the array.
        if (count == columns) refuse(name, line, "more than eight numbers");
        const std::optional<double> value = base::parse_double(word);
        if (!value) refuse(name, line, base::printable(word).insert(0, 1, '"') + "\" is not a number");
        values[count++] = *value;
    }
    if (count != columns)
        refuse(name, line, count == 0 ? std::string("an empty line") : std::to_string(count) + " numbers");
    // Indices 2, 3, 6 and 7 are velocities: they must parse as numbers but are then dropped.
    return {values[0], values[1], values[4], values[5]};
}

}  // namespace

std::vector<hand_positions> read_features(std::string_view text, const std::string& name) {
    std::vector<hand_positions> frames;
    std::size_t line = 1;
    // A final line feed leaves begin at the size and adds no line, while a blank line in between
    // is refused.
    for (std::size_t begin = 0; begin < text.size(); ++line) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        frames.push_back(read_line(text.substr(begin, end - begin), name, line));
        begin = end + 1;
    }
    return frames;
}

std::vector<hand_positions> read_feature_file(const std::filesystem::path& path) {
    return read_features(base::read_whole_file(path), base::input_name(path));
}

}  // namespace renderer
