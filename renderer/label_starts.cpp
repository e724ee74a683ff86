/*
 * Collects the start times of a label list, word by word, without regard to line breaks.
 */
#include "label_starts.h"

#include <cstdlib>
#include <stdexcept>

namespace renderer {

namespace {

bool parse_number(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used up: "12.5" is a number, "12x" is not.
    return end == word.c_str() + word.size();
}

}  // namespace

std::vector<double> scan_label_starts(std::istream& in, const std::string& name) {
    std::vector<double> starts;
    std::string word;
    if (!(in >> word) || !(in >> word)) return starts;
    double start = 0;
    while (in >> word && parse_number(word, start)) {
        starts.push_back(start);
        // Read only to move on to the next start; the start already stored stays even if these are
        // missing.
        std::string end_time, label;
        in >> end_time >> label;
    }
    if (in.bad()) throw std::runtime_error(name + ": read error");
    return starts;
}

}  // namespace renderer
