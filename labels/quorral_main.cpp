// quorral [START END]: merges the tiers of rethic.textgrid (fill) and
// molvant.textgrid (base) into labelsForHTK.mlf, whole or cut to a window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_file.h"
#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/tier_merge.h"
#include "labels/tool_status.h"

namespace {

constexpr const char* fill_file = "rethic.textgrid";
constexpr const char* base_file = "molvant.textgrid";
constexpr const char* output_file = "labelsForHTK.mlf";

constexpr std::string_view usage =
    "usage: quorral [START END]\n"
    "Merges the interval tiers of \"rethic.textgrid\" (fill tier) and \"molvant.textgrid\"\n"
    "(base tier) in the working directory into the HTK label file \"labelsForHTK.mlf\".\n"
    "The garbage intervals of the base tier are filled with the fill tier's intervals.\n"
    "With START and END (seconds) only the records that start at or after START\n"
    "are written, up to the first one that ends after END.\n";

struct Window {
    double start;  // 100 ns units
    double end;
};

struct Inputs {
    std::string fill;
    std::string base;
};

// Window bounds read as strtod reads them: text without a number is 0.
Window window_from(const char* start, const char* end) {
    return {std::strtod(start, nullptr) * 10000000.0, std::strtod(end, nullptr) * 10000000.0};
}

// Reads both annotation files; every one that fails is named on stderr.
std::optional<Inputs> read_inputs() {
    Inputs inputs;
    bool ok = true;
    for (auto [path, text] : {std::pair{fill_file, &inputs.fill}, std::pair{base_file, &inputs.base}}) {
        try {
            *text = base::read_whole_file(path);
        } catch (const std::exception& e) {
            std::cerr << "quorral: " << e.what() << '\n';
            ok = false;
        }
    }
    if (!ok) return std::nullopt;
    return inputs;
}

// Fill boundaries inside a labelled base interval give records that end
// before they start; they are kept, but the user hears of them.
void warn_about_reversed_records(const std::vector<labels::Segment>& merged) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (merged[i].start <= merged[i].end) continue;
        if (count++ == 0)
            std::cerr << "quorral: warning: record " << i + 1 << " (" << merged[i].label << ") ends at "
                      << labels::format_time(merged[i].end) << ", before its start "
                      << labels::format_time(merged[i].start) << ": an interval of " << fill_file
                      << " ends inside a labelled interval of " << base_file << '\n';
    }
    if (count > 1) std::cerr << "quorral: warning: " << count << " records end before they start\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (argc == 2) {
        std::fputs("Invalid usage of the function!!! ", stdout);
        return labels::failure_status;
    }
    std::optional<Window> window;
    if (argc >= 3) window = window_from(argv[1], argv[2]);

    const std::optional<Inputs> inputs = read_inputs();
    if (!inputs) {
        std::fputs(labels::cannot_open_message.data(), stdout);
        return labels::failure_status;
    }

    std::vector<labels::Segment> rethic, molvant;
    try {
        rethic = labels::read_textgrid(inputs->fill, fill_file);
        molvant = labels::read_textgrid(inputs->base, base_file);
    } catch (const std::exception& e) {
        std::cerr << "quorral: " << e.what() << "\nquorral: nothing written\n";
        return labels::failure_status;
    }

    const std::vector<labels::Segment> merged = labels::merge_tiers(rethic, molvant);
    warn_about_reversed_records(merged);

    std::string text;
    if (window) labels::write_labels_in_window(text, merged, window->start, window->end);
    else labels::write_labels(text, merged);

    try {
        base::write_file(output_file, text);
    } catch (const std::exception& e) {
        return labels::cannot_open("quorral", e);
    }
    return 0;
}
