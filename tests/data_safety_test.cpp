// What every program owes the user's files, checked once over all of them on
// the sample data of `make demo`: no output ever replaces an input or another
// output, however the name reaches it; a run with a closed standard stream
// writes the same files as any other, and data meant for a closed standard
// output is an error; a run that fails on a later output, a run killed at any
// step of writing, or one stopped by a full disk, leaves the earlier outputs
// as they were.
#include "base/testing/test_support.h"
#include "labels/textgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace base::testing;
namespace fs = std::filesystem;

const std::string bin_dir = TOOLKIT_BIN_DIR;

// The sample data of every program, made once for the whole suite.
const fs::path& samples() {
    static const ScratchDir dir("samples");
    static const bool made = run(dir.path(), bin_dir + "/make_samples", {"."}).status == 0;
    if (!made) throw std::runtime_error("make_samples failed");
    return dir.path();
}

// A fresh copy of one program's sample folder ("labels", "spotter", ...).
void copy_samples(const std::string& folder, const fs::path& to) {
    fs::copy(samples() / folder, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// Runs a shell command line in `dir` with the programs on the PATH and no
// display, so that lumeo and feltra never open a window.
RunResult run_programs(const fs::path& dir, const std::string& command) {
    return run_shell(dir, "PATH=" + shell_quote(bin_dir) + ":\"$PATH\"; unset DISPLAY; " + command);
}

// Every name under `dir` with its content (a link: where it points).
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink()) all[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) all[name] = read_file(entry.path());
        else all[name] = "(folder)";
    }
    return all;
}

// What an earlier run left in an output.
std::string earlier(const std::string& output) { return "earlier " + output + "\n"; }

struct overlap_case {
    const char* way;     // how the output reaches the input
    const char* folder;  // the program's sample folder
    std::function<void(const fs::path&)> prepare;
    const char* command;
    int status;
    const char* message;  // the line on stderr
};

void no_preparation(const fs::path&) {}

const overlap_case overlap_cases[] = {
    // korvid: its positional result and every option's output, against every input.
    {"same path", "spotter", no_preparation, "korvid --reference hard.mlf hard.mfc hard.mlf", 1,
     "korvid: result file hard.mlf is the reference hard.mlf; nothing written"},
    {"symbolic link", "spotter",
     [](const fs::path& d) {
         write_file(d / "words.txt", "LEFT 4800 left_real.mfc left_real2.mfc\n");
         fs::create_symlink("words.txt", d / "found");
     },
     "korvid --vocabulary words.txt speech.mfc found", 1,
     "korvid: result file found is the vocabulary words.txt; nothing written"},
    {"hard link", "spotter", [](const fs::path& d) { fs::create_hard_link(d / "speech.mfc", d / "s.tsv"); },
     "korvid --scores s.tsv speech.mfc found", 1,
     "korvid: score file s.tsv is the speech file speech.mfc; nothing written"},
    {"..", "spotter", [](const fs::path& d) { fs::create_directory(d / "sub"); },
     "korvid speech.mfc sub/../left_real.mfc", 1,
     "korvid: result file sub/../left_real.mfc is the template left_real.mfc; nothing written"},
    {". (two outputs)", "spotter", no_preparation, "korvid --mlf ./found speech.mfc found", 1,
     "korvid: label file ./found is also the result file found; nothing written"},

    // feltra: the video and start_frames.txt.
    {"same path", "renderer", no_preparation, "feltra --no-preview --frames 3 --output recout_short", 1,
     "feltra: video recout_short is the recognition output recout_short; nothing written"},
    {"symbolic link", "renderer",
     [](const fs::path& d) { fs::create_symlink("head_mov_time.dat", d / "start_frames.txt"); },
     "feltra --no-preview --frames 3", 1,
     "feltra: start frame file start_frames.txt is the head movement file head_mov_time.dat; nothing written"},
    {"hard link", "renderer", [](const fs::path& d) { fs::create_hard_link(d / "3.dat", d / "x.avi"); },
     "feltra --no-preview --frames 3 --output x.avi", 1, "feltra: video x.avi is the trajectory 3.dat; nothing written"},
    {". (two outputs)", "renderer", no_preparation, "feltra --no-preview --frames 3 --output ./start_frames.txt", 1,
     "feltra: video ./start_frames.txt is also the start frame file start_frames.txt; nothing written"},

    // lumeo: feature files, CSVs, the journal and a skin model of its own.
    {"same path", "tracker", no_preparation, "lumeo --make-skin-model videos/take1.avi --samples skin-samples.txt", 1,
     "lumeo: skin model videos/take1.avi is the video videos/take1.avi; nothing written"},
    {"symbolic link", "tracker", [](const fs::path& d) { fs::create_symlink("skin-samples.txt", d / "mine.bin"); },
     "lumeo --make-skin-model mine.bin --samples skin-samples.txt", 1,
     "lumeo: skin model mine.bin is the samples file skin-samples.txt; nothing written"},
    {"hard link", "tracker", [](const fs::path& d) { fs::create_hard_link(d / "statistics.bin", d / "videos/take1.txt"); },
     "lumeo --replay events.txt", 1,
     "lumeo: feature file videos/take1.txt of entry 'take1.avi' is the skin model statistics.bin; nothing written"},
    {"list entry", "tracker", [](const fs::path& d) { write_file(d / "videos/list.txt", "take1.avi list.avi\n"); },
     "lumeo --replay events.txt", 1,
     "lumeo: feature file videos/list.txt of entry 'list.avi' is the video list videos/list.txt; nothing written"},
    {"list entry (CSV)", "tracker", no_preparation, "lumeo --replay events.txt --csv --record videos/take1.csv", 1,
     "lumeo: CSV file videos/take1.csv of entry 'take1.avi' is also the journal videos/take1.csv; nothing written"},
    {"..", "tracker", no_preparation, "lumeo --replay videos/../events.txt --record events.txt", 1,
     "lumeo: journal events.txt is the journal to replay videos/../events.txt; nothing written"},

    // The label tools' fixed names, and sparrel's standard output (its
    // OUTPUT may be INPUT only when replaced by a complete new file).
    {"symbolic link", "labels", [](const fs::path& d) { fs::create_symlink("molvant.textgrid", d / "labelsForHTK.mlf"); },
     "quorral", 255, "quorral: label file labelsForHTK.mlf is the base tier molvant.textgrid; nothing written"},
    {"hard link", "labels",
     [](const fs::path& d) { fs::create_hard_link(d / "rethic.textgrid", d / "labelsForHTK.mlf"); }, "quorral 0 10",
     255, "quorral: label file labelsForHTK.mlf is the fill tier rethic.textgrid; nothing written"},
    {"standard output", "labels", no_preparation, "sparrel recognised.mlf - 1<>recognised.mlf", 255,
     "sparrel: output standard output is the input recognised.mlf; nothing written"},
    {"/dev/stdout", "labels", no_preparation, "sparrel recognised.mlf /dev/stdout 1<>recognised.mlf", 255,
     "sparrel: output /dev/stdout is the input recognised.mlf; nothing written"},
};

TEST(DataSafety, NoOutputReplacesAnInputOrAnotherOutput) {
    for (const overlap_case& c : overlap_cases) {
        SCOPED_TRACE(std::string(c.command) + " (" + c.way + ")");
        ScratchDir dir;
        copy_samples(c.folder, dir / "run");
        const fs::path run_dir = dir / "run";
        c.prepare(run_dir);
        const auto before = contents(run_dir);
        const RunResult r = run_programs(run_dir, c.command);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_TRUE(contents(run_dir) == before) << "a file was written or changed";
    }
}

struct normal_run {
    const char* folder;
    const char* command;
    std::vector<std::string> outputs;
};

const normal_run normal_runs[] = {
    {"labels", "quorral", {"labelsForHTK.mlf"}},
    {"labels", "sparrel recognised.mlf filtered.mlf", {"filtered.mlf"}},
    {"spotter", "korvid --mlf found.mlf speech.mfc found", {"found", "found.mlf"}},
    {"renderer", "feltra --no-preview --frames 3", {"deneme2.avi", "start_frames.txt"}},
    {"tracker", "lumeo --replay events.txt --record session.events --csv",
     {"videos/take1.txt", "videos/take1.csv", "session.events"}},
};

// A closed descriptor would be handed to the first file a program opens, and
// its console lines would land there.
TEST(DataSafety, ClosedStandardStreamsChangeNoOutput) {
    for (const normal_run& program : normal_runs) {
        ScratchDir dir;
        copy_samples(program.folder, dir / "normal");
        const RunResult normal = run_programs(dir / "normal", program.command);
        ASSERT_EQ(normal.status, 0) << program.command << ": " << normal.err;
        for (const auto& [stream, closing] : {std::pair{"stdin", "0<&-"}, std::pair{"stdout", "1>&-"},
                                              std::pair{"stderr", "2>&-"}}) {
            SCOPED_TRACE(std::string(program.command) + " " + closing);
            const fs::path run_dir = dir / stream;
            copy_samples(program.folder, run_dir);
            const RunResult r = run_programs(run_dir, std::string(program.command) + " " + closing);
            EXPECT_EQ(r.status, 0) << r.err;
            for (const std::string& output : program.outputs)
                EXPECT_TRUE(read_file(run_dir / output) == read_file(dir / "normal" / output)) << output;
            EXPECT_EQ(folder_entries(run_dir), folder_entries(dir / "normal"));
            if (std::string(stream) != "stdout") {
                EXPECT_EQ(r.out, normal.out);
            }
        }
    }
}

// Data written to "-" would go to the /dev/null that stands in for a closed
// standard output: the run fails instead, as cat does, and writes nothing.
TEST(DataSafety, DataForAClosedStandardOutputIsAnError) {
    const struct {
        const char* folder;
        const char* command;
        int status;
    } cases[] = {
        {"labels", "sparrel recognised.mlf -", 255},
        {"labels", "sparrel recognised.mlf /dev/stdout", 255},
        {"labels", "quorral -o -", 255},
        {"spotter", "korvid hard.mfc -", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        copy_samples(c.folder, dir / "run");
        const auto before = contents(dir / "run");
        const RunResult r = run_programs(dir / "run", std::string(c.command) + " >&-");
        EXPECT_EQ(r.status, c.status);
        const std::string program = std::string(c.command).substr(0, std::string(c.command).find(' '));
        EXPECT_NE(r.err.find(program + ": standard output is closed\n"), std::string::npos) << r.err;
        EXPECT_TRUE(contents(dir / "run") == before) << "a file was written or changed";
    }
}

// A run writes several outputs, and the last one cannot be written (a folder
// stands where it goes): every output of the earlier run stays as it was,
// the ones this run could have written first included.
TEST(DataSafety, ARunThatFailsOnALaterOutputReplacesNoneOfItsOutputs) {
    const auto folder_at = [](std::string path) {
        return [path](const fs::path& d) { fs::create_directories(d / path); };
    };
    const struct {
        const char* folder;  // sample folder, or "" for an empty one
        std::function<void(const fs::path&)> prepare;
        const char* command;
        std::vector<std::string> earlier;  // outputs the run writes before the failing one
        int status;
        const char* message;
    } cases[] = {
        {"spotter", folder_at("evaluation.tsv"),
         "korvid --quiet --scores scores.tsv --mlf found.mlf --reference hard.mlf --evaluation evaluation.tsv "
         "hard.mfc found",
         {"found", "scores.tsv", "found.mlf"}, 1, "korvid: cannot write evaluation.tsv: Is a directory\n"},
        {"labels",
         [](const fs::path& d) {
             write_file(d / "two.mlf", "#!MLF!#\n\"*/take1.lab\"\n0 100 a\n.\n\"*/take2.lab\"\n0 100 b\n.\n");
             fs::create_directories(d / "out/take2.TextGrid");
         },
         "quorral --to-textgrid two.mlf -o out", {"out/take1.TextGrid"}, 255,
         "quorral: cannot write out/take2.TextGrid: Is a directory\n"},
        {"",
         [](const fs::path& d) {
             write_file(d / "take.lab", "0 4000000 WAVE\n");
             std::string features;
             for (int k = 0; k < 20; ++k) features += "100 100 0 0 200 100 0 0\n";
             write_file(d / "take.txt", features);
             fs::create_directories(d / "saved/0.dat");
         },
         "feltra --no-preview --labels take.lab --features take.txt --frames 3 --save-inputs saved",
         {"deneme2.avi", "start_frames.txt", "saved/recout_short", "saved/head_mov_time.dat"}, 1,
         "feltra: cannot write saved/0.dat: Is a directory\n"},
        {"tracker", folder_at("videos/take1.csv"), "lumeo --replay events.txt --no-record --csv",
         {"videos/take1.txt"}, 1, "cannot write videos/take1.csv: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        const fs::path run_dir = dir / "run";
        if (*c.folder) copy_samples(c.folder, run_dir);
        else fs::create_directory(run_dir);
        c.prepare(run_dir);
        for (const std::string& output : c.earlier) write_file(run_dir / output, earlier(output));
        const auto before = contents(run_dir);
        const RunResult r = run_programs(run_dir, c.command);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(contents(run_dir) == before) << "a file was written or changed";
    }
}

// Console lines that cannot be written make the run fail, whatever it wrote.
TEST(DataSafety, AConsoleThatCannotBeWrittenIsReported) {
    const struct {
        const char* folder;
        const char* command;
        const char* message;
    } cases[] = {
        {"tracker", "lumeo --replay events.txt --no-record", "lumeo: cannot write standard output"},
        {"renderer", "feltra --no-preview --frames 3", "feltra: cannot write standard output"},
        {"spotter", "korvid --reference hard.mlf hard.mfc found", "korvid: cannot write standard output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        copy_samples(c.folder, dir / "run");
        const RunResult r = run_programs(dir / "run", std::string(c.command) + " >/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Faults in the middle of writing: a run killed at one of its system calls,
// and a disk that fills up. Each program runs on its sample folder; the
// earlier outputs it must keep are written there first.

struct kill_point {
    const char* call;
    int nth;  // the call's number in the run
};

struct fault_case {
    const char* program;
    const char* folder;  // its sample folder, or "" for an empty one
    std::function<void(const fs::path&)> prepare;
    std::string command;  // a run that writes `outputs`
    std::vector<std::string> outputs;

    // Killed runs, each in a folder of its own, then `command` once more.
    std::vector<kill_point> kills;
    std::string killed_command;  // the run to kill, when not `command`
    std::string journal;         // what a killed run may leave visible: names that start so

    // On a full disk, `space_left` bytes free at the start.
    std::size_t space_left;
    int status;
    const char* out;      // stdout of the failed run, or nullptr to leave it unchecked
    std::string message;  // on stderr
    const char* unsaid;   // never on stderr, or nullptr
};

// A base tier of `commands` commands between garbage intervals, for a label
// file bigger than what the full disk leaves.
std::string long_command_tier(int commands) {
    std::vector<labels::TextGridInterval> intervals;
    for (int i = 0; i < 2 * commands + 1; ++i)
        intervals.push_back({double(i), double(i + 1), i % 2 ? "command_" + std::to_string(i) : ""});
    return labels::textgrid_text("commands", intervals);
}

// A label file of `lines` words, none of them garbage or silence.
std::string long_label_file(int lines) {
    std::string text = "#!MLF!#\n\"*/full.lab\"\n";
    for (int i = 0; i < lines; ++i) text += std::to_string(i) + " " + std::to_string(i + 1) + " word\n";
    return text + ".\n";
}

const std::string open_failure = "Error: Cannot open one or more of the files...\n";

const fault_case fault_cases[] = {
    // The output writer itself: a megabyte in blocks, as the programs write.
    {"write_output", "", no_preparation, "write_output out " + std::string(1000, 'x') + " 1000", {"out"},
     {{"write", 1}, {"fsync", 1}, {"rename", 1}}, "", "",
     48 * 1024, 1, nullptr, "write_output: cannot write out: No space left on device", nullptr},

    // The fill tier fits between the commands: quorral has no loss to report,
    // so its first write is the label file's.
    {"quorral", "labels",
     [](const fs::path& d) {
         write_file(d / "molvant.textgrid", long_command_tier(2000));
         write_file(d / "rethic.textgrid", labels::textgrid_text("gestures", {{0, 0.5, "nod"}, {0.5, 4001, ""}}));
     },
     "quorral", {"labelsForHTK.mlf"},
     {{"write", 1}, {"fsync", 1}, {"rename", 1}}, "", "",
     16 * 1024, 255, open_failure.c_str(), "quorral: cannot write labelsForHTK.mlf: No space left on device", nullptr},

    {"sparrel", "labels", [](const fs::path& d) { write_file(d / "recognised.mlf", long_label_file(10000)); },
     "sparrel recognised.mlf filtered.mlf", {"filtered.mlf"},
     {{"write", 1}, {"fsync", 1}, {"rename", 1}}, "", "",
     16 * 1024, 255, open_failure.c_str(), "sparrel: cannot write filtered.mlf: No space left on device", nullptr},

    {"korvid", "spotter", no_preparation, "korvid", {"result"},
     {{"write", 1}, {"fsync", 1}, {"rename", 1}}, "", "",
     0, 1, nullptr, "korvid: cannot write result: No space left on device", nullptr},

    // 200 frames make a video of about a megabyte, written in blocks of
    // 256 kB: the 4th write is in the middle of it.
    {"feltra", "renderer", no_preparation, "feltra --no-preview --frames 200", {"deneme2.avi", "start_frames.txt"},
     {{"write", 4}, {"fsync", 1}, {"rename", 1}}, "", "",
     384 * 1024, 1, nullptr, "feltra: cannot write deneme2.avi: No space left on device", "wrote"},

    // Killed as users run it, with its journal, which may stay; the 12th
    // write is a console line in the middle of the video.
    {"lumeo", "tracker", no_preparation, "lumeo --replay events.txt --no-record", {"videos/take1.txt"},
     {{"write", 12}, {"fsync", 1}, {"rename", 1}}, "lumeo --replay events.txt", "videos/lumeo-",
     0, 1, nullptr, "lumeo: cannot write videos/take1.txt: No space left on device", nullptr},
};

// A program's folder as the fault finds it: its inputs and earlier outputs.
void set_up(const fault_case& c, const fs::path& dir) {
    if (*c.folder) copy_samples(c.folder, dir);
    else fs::create_directory(dir);
    c.prepare(dir);
    for (const std::string& output : c.outputs) write_file(dir / output, earlier(output));
}

// Every name under `dir`, hidden ones (temporaries) included, sorted.
std::vector<std::string> names_under(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

bool is_hidden(const std::string& name) { return fs::path(name).filename().string().starts_with("."); }

std::vector<std::string> without(std::vector<std::string> names, const std::function<bool(const std::string&)>& drop) {
    std::erase_if(names, drop);
    return names;
}

// The earlier outputs stay, and nothing new shows but the killed run's
// journal; it leaves its temporaries, which the next run clears while it
// writes what a run in a clean folder writes.
void check_killed_run(const fault_case& c, const kill_point& kill, const fs::path& run_dir, const fs::path& clean) {
    const auto journal = [&c](const std::string& name) { return !c.journal.empty() && name.starts_with(c.journal); };
    set_up(c, run_dir);
    const auto before = names_under(run_dir);

    const std::string& command = c.killed_command.empty() ? c.command : c.killed_command;
    const RunResult killed = run_programs(run_dir, killed_at(kill.call, kill.nth) + command);
    ASSERT_EQ(killed.signal, 9) << killed.err;
    for (const std::string& output : c.outputs)
        EXPECT_TRUE(read_file(run_dir / output) == earlier(output)) << output << " was replaced";
    const auto after = names_under(run_dir);
    EXPECT_EQ(without(after, [&](const std::string& n) { return is_hidden(n) || journal(n); }), before)
        << "only the journal is new";
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), is_hidden)) << "the killed run left no temporary";

    const RunResult next = run_programs(run_dir, c.command);
    ASSERT_EQ(next.status, 0) << next.err;
    for (const std::string& output : c.outputs)
        EXPECT_TRUE(read_file(run_dir / output) == read_file(clean / output)) << output << " is not a clean run's";
    EXPECT_EQ(without(names_under(run_dir), journal), names_under(clean)) << "hidden leftovers";
}

TEST(DataSafety, AKilledRunLeavesTheEarlierOutputsAndTheNextRunClearsUp) {
    for (const fault_case& c : fault_cases) {
        ScratchDir dir;
        set_up(c, dir / "clean");
        const RunResult clean = run_programs(dir / "clean", c.command);
        ASSERT_EQ(clean.status, 0) << c.command << ": " << clean.err;
        for (const kill_point& kill : c.kills) {
            SCOPED_TRACE(std::string(c.program) + " killed at " + kill.call + " " + std::to_string(kill.nth));
            check_killed_run(c, kill, dir / (kill.call + std::to_string(kill.nth)), dir / "clean");
        }
    }
}

// The run fails naming the output and the reason, and the disk holds what it
// held before, byte for byte.
TEST(DataSafety, AFullDiskIsAnErrorAndLeavesTheEarlierOutputs) {
    for (const fault_case& c : fault_cases) {
        SCOPED_TRACE(c.program);
        SmallDisk disk(4 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
        const fs::path run_dir = disk / "run";
        set_up(c, run_dir);
        disk.fill(c.space_left);
        const auto before = contents(disk.path());

        const RunResult r = run_programs(run_dir, c.command);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.out) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.unsaid) {
            EXPECT_EQ(r.err.find(c.unsaid), std::string::npos) << r.err;
        }
        for (const std::string& output : c.outputs)
            EXPECT_TRUE(read_file(run_dir / output) == earlier(output)) << output << " was replaced";
        EXPECT_TRUE(contents(disk.path()) == before) << "the disk changed";
    }
}

}  // namespace
