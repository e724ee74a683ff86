// quorral [START END]: merges the tiers of rethic.textgrid (fill) and
// molvant.textgrid (base) into labelsForHTK.mlf, whole or cut to a window.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/numbers.h"
#include "base/output_file.h"
#include "base/standard_streams.h"
#include "labels/label_file.h"
#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/tier_merge.h"
#include "labels/tool_status.h"

namespace {

constexpr const char* fill_file = "rethic.textgrid";
constexpr const char* base_file = "molvant.textgrid";
constexpr const char* output_file = "labelsForHTK.mlf";
constexpr std::string_view invalid_usage_message = "Invalid usage of the function!!! ";

constexpr const char* description =
    "Merges the interval tiers of \"rethic.textgrid\" (fill tier) and\n"
    "\"molvant.textgrid\" (base tier) in the working directory into the HTK label\n"
    "file \"labelsForHTK.mlf\": the garbage intervals of the base tier are filled\n"
    "with the fill tier's intervals. With START and END (seconds, START <= END)\n"
    "only the records that start at or after START are written, up to the first\n"
    "one that ends after END. Both files must be Praat TextGrids in the text form\n"
    "with one interval tier. On any error nothing is written; an earlier label\n"
    "file stays as it was.";

struct Window {
    double start;  // 100 ns units
    double end;
};

struct Inputs {
    std::string fill;
    std::string base;
};

// A bound in seconds: a number and nothing else, blanks around it aside.
std::optional<double> seconds_of(std::string_view text) {
    while (!text.empty() && base::is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && base::is_space(text.back())) text.remove_suffix(1);
    return base::parse_double(text);
}

// The window of the command line, or nullopt after telling why there is none.
std::optional<Window> window_from(const std::string& start_text, const std::string& end_text) {
    const std::optional<double> start = seconds_of(start_text), end = seconds_of(end_text);
    auto not_a_number = [](const char* what, const std::string& text) {
        std::cerr << "quorral: " << what << " '" << base::printable(text) << "' is not a number of seconds\n";
        return std::nullopt;
    };
    if (!start) return not_a_number("START", start_text);
    if (!end) return not_a_number("END", end_text);
    if (*end < *start) {
        std::cerr << "quorral: END " << end_text << " is before START " << start_text << '\n';
        return std::nullopt;
    }
    return Window{*start * 10000000.0, *end * 10000000.0};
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
    base::open_standard_streams("quorral", labels::failure_status);
    base::CommandLine cl("quorral", "[START END]", description);
    cl.usage_status(labels::failure_status);
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    const std::vector<std::string>& args = cl.positional_args();
    if (args.size() == 1) return labels::invalid_usage(invalid_usage_message);
    std::optional<Window> window;
    if (args.size() == 2 && !(window = window_from(args[0], args[1])))
        return labels::invalid_usage(invalid_usage_message);

    try {
        base::file_roles files;
        base::add_input(files, "fill tier", fill_file);
        base::add_input(files, "base tier", base_file);
        base::add_output(files, "label file", output_file);
        base::refuse_overlaps(files);
    } catch (const std::exception& e) {
        return labels::refused_overlap("quorral", e);
    }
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
        return labels::refused("quorral", e);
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
