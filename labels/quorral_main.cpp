// quorral [START END]: merges the tiers of rethic.textgrid (fill) and
// molvant.textgrid (base) into labelsForHTK.mlf, whole or cut to a window.
// With options: any files and tiers (--base, --fill, -o), a corpus in one
// run (--list), and label files back to TextGrids (--to-textgrid).
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/failure.h"
#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/output_file.h"
#include "base/output_set.h"
#include "base/standard_streams.h"
#include "labels/annotation.h"
#include "labels/corpus_list.h"
#include "labels/label_file.h"
#include "labels/label_lists.h"
#include "labels/merge_report.h"
#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/textgrid_output.h"
#include "labels/tier_merge.h"
#include "labels/tool_status.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* fill_file = "rethic.textgrid";
constexpr const char* base_file = "molvant.textgrid";
constexpr const char* default_output = "labelsForHTK.mlf";
// Shown for a lone START and for a window that cannot be used; in the second case window_from has
// already put the cause on stderr.
constexpr std::string_view invalid_usage_message = "Invalid usage of the function!!! ";

constexpr const char* description =
    "Merges the interval tiers of \"rethic.textgrid\" (fill tier) and\n"
    "\"molvant.textgrid\" (base tier) in the working directory into the HTK label\n"
    "file \"labelsForHTK.mlf\": the garbage intervals of the base tier are filled\n"
    "with the fill tier's intervals. With START and END (seconds, START <= END)\n"
    "only the records that start at or after START are written, up to the first\n"
    "one that ends after END. Both files must be Praat TextGrids in the text form\n"
    "with one interval tier. A labelled fill interval that overlaps a labelled\n"
    "base interval is cut or dropped, and each such one is reported on stderr. On\n"
    "any error nothing is written; an earlier label file stays as it was.\n"
    "\n"
    "  quorral --base FILE[:TIER] [--fill FILE[:TIER]] [-o OUT] [--pattern NAME]\n"
    "          [START END]\n"
    "  quorral --list LIST [-o OUT] [START END]\n"
    "  quorral --to-textgrid IN -o OUT [--tier NAME]\n"
    "\n"
    "FILE is a TextGrid (long or short text form, any number of tiers; TIER names\n"
    "the tier, needed when it holds several interval tiers, and may hold colons)\n"
    "or an HTK label file or MLF of one list. Without --fill the base tier alone is\n"
    "written. LIST has one recording a line, NAME BASE[:TIER] FILL[:TIER] (paths\n"
    "relative to the list's folder), and gives one MLF with a list \"*/NAME.lab\"\n"
    "per recording. --to-textgrid turns a label file of one list into a TextGrid\n"
    "of one tier (OUT a file, or \"-\"), or a corpus MLF into one TextGrid per list\n"
    "in the folder OUT.";

// Built only by window_from, which ensures that both bounds are finite and start <= end. The units
// match Segment, so the record loops compare the values directly.
struct Window {
    double start;  // 100 ns units
    double end;
};

// An empty string means that the option was not given; the checks in main and the choice of run in
// merge rest on that. The functions that take an Options count on main having refused the
// combinations that clash.
struct Options {
    std::string base, fill, list, to_textgrid;
    std::string output;
    std::string pattern;  // the recording of the list's pattern line; empty: "*/full.lab"
    std::string tier;     // of --to-textgrid; empty: after the pattern
};

// A recording's name as it stands in "*/NAME.lab": one word, no quote.
void check_pattern_name(std::string_view name) {
    // An empty name has to be refused here, since label_file reads an empty pattern as no pattern
    // and would quietly fall back to the default line.
    if (name.empty()) throw base::usage_error("--pattern needs a name");
    // The cast keeps bytes from 0x80 up out of the control range: where char is signed, 0xC3 from
    // a UTF-8 name is -61 and would count as below the blank, while as unsigned char it is 195 and
    // passes.
    for (const char c : name)
        if (c == '"' || static_cast<unsigned char>(c) <= ' ' || c == '\x7f')
            throw base::usage_error("--pattern '" + base::printable(name) +
                                    "': a name in the pattern line cannot hold quotes, blanks or control characters");
}

// A bound in seconds: a number and nothing else, blanks around it aside.
std::optional<double> seconds_of(std::string_view text) {
    while (!text.empty() && base::is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && base::is_space(text.back())) text.remove_suffix(1);
    const std::optional<double> seconds = base::parse_double(text);
    // The scaled value is tested, not the number read: 1e305 is a finite double, but times
    // 10,000,000 it overflows to infinity and is refused, so the products in window_from are
    // finite too.
    if (!seconds || !std::isfinite(*seconds * 10000000.0)) return std::nullopt;
    return seconds;
}

// The window of the command line, or nullopt after telling why there is none.
std::optional<Window> window_from(const std::string& start_text, const std::string& end_text) {
    const std::optional<double> start = seconds_of(start_text), end = seconds_of(end_text);
    auto not_a_number = [](const char* what, const std::string& text) {
        std::cerr << base::program_name() << ": " << what << " '" << base::printable(text) << "' is not a number of seconds\n";
        return std::nullopt;
    };
    if (!start) return not_a_number("START", start_text);
    if (!end) return not_a_number("END", end_text);
    if (*end < *start) {
        std::cerr << base::program_name() << ": END " << end_text << " is before START " << start_text << '\n';
        return std::nullopt;
    }
    return Window{*start * 10000000.0, *end * 10000000.0};
}

// Reads both annotation files. When both fail, the first is named on stderr
// here and the second is thrown, so that each gets its line.
std::pair<std::string, std::string> read_fixed_inputs() {
    std::string fill, base;
    std::optional<std::string> failed;
    // The pairs hold pointers, so although the binding is a copy, *text fills the outer strings.
    // The fill file comes first, which sets the order of the messages.
    for (auto [path, text] : {std::pair{fill_file, &fill}, std::pair{base_file, &base}}) {
        try {
            *text = base::read_whole_file(path);
        } catch (const std::exception& e) {
            // Prints only when both reads fail; a single failure is not printed here but thrown
            // below, so it is not told twice.
            if (failed) std::cerr << base::program_name() << ": " << *failed << '\n';
            failed = e.what();
        }
    }
    if (failed) throw base::file_error(*failed);
    return std::pair{std::move(fill), std::move(base)};
}

// An output must not be one of the files read: writing it would lose that file.
void check_output(const std::string& role, const std::string& output,
                  const std::vector<std::pair<std::string, fs::path>>& inputs) {
    base::file_roles files;
    for (const auto& [what, path] : inputs) base::add_input(files, what, path);
    base::add_output(files, role, output);
    base::refuse_overlaps(files);
}

// Says once when a base tier is merged by label rather than by position.
void warn_about_pattern(const std::vector<labels::Segment>& base, const std::string& base_name) {
    // The parameter named base does not hide the namespace: a name before :: is looked up among
    // namespaces and types only, so base::warn and base[...] can stand side by side. The index
    // counts from 0 and the message from 1, so index 4 is told as interval 5.
    if (const auto broken = labels::pattern_break(base))
        base::warn(base_name + ": interval " + std::to_string(broken->index + 1) + " (" +
                                  base::printable(base[broken->index].label) + "): " + broken->reason +
                                  "; merged by label: every garbage interval filled, every other interval taken "
                                  "over as it stands");
}

// The merged records; what the merge cut or dropped of the fill tier is
// reported on stderr, each line beginning with `prefix`.
std::vector<labels::Segment> merged(const std::vector<labels::Segment>& fill, const std::vector<labels::Segment>& base,
                                    const std::string& fill_name, const std::string& base_name,
                                    const std::string& prefix = base::program_name() + ": ") {
    warn_about_pattern(base, base_name);
    labels::Merged result = labels::merge_tiers_with_losses(fill, base);
    // Has to come before the move below: the report looks up in result what now lies over each
    // lost stretch. Without losses it is an empty string and nothing shows.
    std::cerr << labels::fill_loss_report(fill, result, base::printable(fill_name), prefix);
    // A member of a local is not moved on return by itself; without std::move the whole vector
    // would be copied.
    return std::move(result.records);
}

// Shared by single files and corpus lists, so a window means the same in both. In a corpus the one
// window applies to each recording's own times.
void append_lines(std::string& out, const std::vector<labels::Segment>& records, const std::optional<Window>& window) {
    if (window) labels::append_records_in_window(out, records, window->start, window->end);
    else labels::append_records(out, records);
}

// A label file of one list, under "*/full.lab" or "*/PATTERN.lab".
std::string label_file(const std::vector<labels::Segment>& records, const std::optional<Window>& window,
                       const std::string& pattern) {
    std::string text;
    // Without a pattern, append_header supplies the opening lines, pattern line included; with
    // one, the header line and the pattern line are written separately.
    if (pattern.empty()) {
        labels::append_header(text);
        append_lines(text, records, window);
        labels::append_terminator(text);
        return text;
    }
    std::string lines;
    append_lines(lines, records, window);
    text.append(labels::mlf_header_line);
    text.push_back('\n');
    labels::append_named_list(text, pattern, lines, true);
    return text;
}

// The specified run: the two fixed files, their one interval tier each.
std::string merge_fixed_files(const std::pair<std::string, std::string>& inputs, const std::optional<Window>& window,
                              const std::string& pattern) {
    // inputs.first is the fill tier and inputs.second the base tier, the order read_fixed_inputs
    // returns; swapped, the wrong tier would be filled.
    const auto rethic = labels::read_textgrid(inputs.first, fill_file);
    const auto molvant = labels::read_textgrid(inputs.second, base_file);
    return label_file(merged(rethic, molvant, fill_file, base_file), window, pattern);
}

// --base (and --fill): tiers chosen by name from any annotation files.
std::string merge_chosen_tiers(const Options& opt, const std::optional<Window>& window) {
    const labels::TierChoice base = labels::parse_tier_choice(opt.base);
    const auto base_tier = labels::read_annotation(base);
    // No merge takes place here, so there is neither a pattern warning nor a loss report.
    if (opt.fill.empty()) return label_file(base_tier, window, opt.pattern);
    const labels::TierChoice fill = labels::parse_tier_choice(opt.fill);
    return label_file(merged(labels::read_annotation(fill), base_tier, labels::describe(fill), labels::describe(base)),
                      window, opt.pattern);
}

// --list: one list per recording, each what a single run would write.
std::string merge_corpus(const Options& opt, const std::optional<Window>& window,
                         std::vector<std::pair<std::string, fs::path>>& inputs) {
    const auto entries = labels::parse_corpus_list(base::read_whole_file(opt.list), opt.list);
    std::string text(labels::mlf_header_line);
    text.push_back('\n');
    if (entries.empty()) throw labels::format_error(opt.list + ": lists no recording");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const labels::CorpusEntry& e = entries[i];
        std::vector<labels::Segment> records;
        // One bad recording ends the run: the exception leaves the loop and the text built so far
        // is dropped, so no MLF lacking a recording is written. Loss reports of earlier recordings
        // have already gone to stderr.
        try {
            records = merged(labels::read_annotation(e.fill), labels::read_annotation(e.base), labels::describe(e.fill),
                             labels::describe(e.base), base::program_name() + ": " + base::printable(e.name) + ": ");
        } catch (const base::file_error& error) {
            // The name of a file alone would not say which entry asked for it, so the list's line
            // and recording are put in front; error.what() keeps the cause.
            throw labels::format_error(opt.list + ": line " + std::to_string(e.line) + " (" + e.name +
                                       "): " + error.what());
        }
        inputs.push_back({"base tier of " + e.name, e.base.file});
        inputs.push_back({"fill tier of " + e.name, e.fill.file});
        std::string lines;
        append_lines(lines, records, window);
        // The last argument is true for the final entry alone: with three entries, at i == 2. The
        // lists before it get the line break that parts them.
        labels::append_named_list(text, e.name, lines, i + 1 == entries.size());
    }
    return text;
}

// --to-textgrid: each list of the label file as a TextGrid of one tier.
void write_textgrids(const Options& opt) {
    const auto lists = labels::read_label_lists(base::read_whole_file(opt.to_textgrid), opt.to_textgrid);
    const labels::TextGridOutputs outputs = labels::textgrid_outputs(lists, opt.to_textgrid, opt.output, opt.tier);
    if (outputs.left_out > 0)
        base::warn(std::to_string(outputs.left_out) + " label" + (outputs.left_out == 1 ? "" : "s") +
                   " of no length left out: a TextGrid interval cannot be empty");
    // Each path is checked before the folder is made, so a refused run leaves no empty folder
    // behind.
    for (const auto& file : outputs.files) check_output("TextGrid", file.path, {{"label file", opt.to_textgrid}});
    if (outputs.new_folder) fs::create_directories(opt.output);
    base::OutputSet set;  // all complete before any is replaced
    for (const auto& [path, text] : outputs.files) set.add(path, text);
    set.commit();
}

// The merged label file, and every file it was read from into `inputs`.
std::string merge(const Options& opt, const std::optional<Window>& window,
                  std::vector<std::pair<std::string, fs::path>>& inputs) {
    // main has refused --list with --base, so at most one of the two is set here. With neither,
    // the fixed files are merged.
    if (opt.base.empty() && opt.list.empty()) {
        // Both files are read before either is parsed, so a missing base file is told even when
        // the fill file is malformed.
        const auto fixed = read_fixed_inputs();
        inputs = {{"fill tier", fill_file}, {"base tier", base_file}};
        return merge_fixed_files(fixed, window, opt.pattern);
    }
    if (!opt.list.empty()) {
        inputs.push_back({"list", opt.list});
        return merge_corpus(opt, window, inputs);
    }
    std::string text = merge_chosen_tiers(opt, window);
    // Parsed again to get the path without its tier, since opt.base still has the FILE:TIER form.
    inputs.push_back({"base tier", labels::parse_tier_choice(opt.base).file});
    if (!opt.fill.empty()) inputs.push_back({"fill tier", labels::parse_tier_choice(opt.fill).file});
    return text;
}

}  // namespace

// Parses, refuses clashing options, settles output and window, and only then does the work. The
// usage checks come before any annotation is read and leave by return; the work runs inside
// run_reporting_failures, because the functions above report their failures by throwing.
int main(int argc, char** argv) {
    base::open_standard_streams("quorral", labels::failure_status);
    base::CommandLine cl(base::program_name(), "[options] [START END]", description);
    Options opt;
    cl.option("--base", "FILE[:TIER]", "the base tier (instead of molvant.textgrid)", opt.base);
    cl.option("--fill", "FILE[:TIER]", "the fill tier (instead of rethic.textgrid); needs --base", opt.fill);
    cl.option("--list", "LIST", "a corpus: NAME BASE[:TIER] FILL[:TIER] a line", opt.list);
    cl.option("--to-textgrid", "IN", "write the label file IN as a TextGrid (a corpus\nMLF: one per list in the folder OUT)",
              opt.to_textgrid);
    cl.option("-o", "OUT", "the output (default labelsForHTK.mlf; \"-\": standard\noutput)", opt.output);
    cl.option("--pattern", "NAME", "the list's pattern line \"*/NAME.lab\" (default\n\"*/full.lab\"), as HTK finds the labels of NAME.wav",
              [&](std::string_view name) {
                  check_pattern_name(name);
                  opt.pattern = name;
              });
    cl.option("--tier", "NAME", "with --to-textgrid: the tier's name (default: the\nrecording its pattern names)", opt.tier);
    cl.usage_status(labels::failure_status);
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    // Also covers --list with --fill: without --base it ends here, with --base at the next check.
    if (!opt.fill.empty() && opt.base.empty()) return cl.usage_failure("--fill needs --base");
    if (!opt.list.empty() && !opt.base.empty()) return cl.usage_failure("--list takes its tiers from the list, not --base");
    const std::vector<std::string>& args = cl.positional_args();
    if (!opt.list.empty() && !opt.pattern.empty())
        return cl.usage_failure("--list names each list after its recording; --pattern names the one list of a run");
    if (!opt.tier.empty() && opt.to_textgrid.empty()) return cl.usage_failure("--tier names the tier of --to-textgrid");
    if (!opt.to_textgrid.empty()) {
        // --fill needs no test: alone it was refused above, and with --base it is caught by the
        // test of opt.base.
        if (!opt.base.empty() || !opt.list.empty() || !opt.pattern.empty() || !args.empty())
            return cl.usage_failure("--to-textgrid takes only -o OUT and --tier NAME");
        if (opt.output.empty()) return cl.usage_failure("--to-textgrid needs -o OUT");
    }
    const std::string output = opt.output.empty() ? default_output : opt.output;
    std::FILE* const console = labels::console_for(output);

    if (args.size() == 1) return labels::invalid_usage(invalid_usage_message, console);
    std::optional<Window> window;
    // window stays empty for a run without bounds; with two, an empty result from window_from ends
    // the run here, before any annotation file is opened.
    if (args.size() == 2 && !(window = window_from(args[0], args[1])))
        return labels::invalid_usage(invalid_usage_message, console);

    return base::run_reporting_failures(
        [&] {
            if (!opt.to_textgrid.empty()) {
                write_textgrids(opt);
                return 0;
            }
            std::vector<std::pair<std::string, fs::path>> inputs;
            // The whole text is built in memory first. inputs is complete only after this call, as
            // a corpus names its files in the list, so the output check has to follow it.
            const std::string text = merge(opt, window, inputs);
            check_output("label file", output, inputs);
            // Comes last, so a failure in reading, merging or checking leaves an earlier label
            // file alone.
            base::write_file(output, text);
            return 0;
        },
        base::label_tool_failures, console);
}
