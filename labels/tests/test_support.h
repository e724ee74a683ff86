/*
 * Gives tests a scratch folder, file helpers, a TextGrid builder and a way to run a program. A
 * ScratchDir owns its folder for its lifetime, and run takes one as the program's working folder.
 * The program's two output streams pass through files in that folder, which run reads back with
 * read_file into a RunResult.
 */
#pragma once
// Scratch folders and program runs for the label tool tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace labels::test {

// A fresh folder of its own for each test, removed afterwards.
class ScratchDir {
public:
    // mkdtemp replaces the six X characters in place, so path_ is set only after the call.
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/labels_test.XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Gives the owner full rights first, since a folder without them could not be emptied. The
    // error_code overloads keep the destructor from throwing.
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(LABELS_FIXTURES) / name;
}

// Times are strings so that a test can also pass malformed ones.
struct Interval {
    std::string xmin, xmax, text;  // as written in the file, text with its quotes
};

// A one-tier TextGrid in Praat's long text form.
inline std::string textgrid(const std::vector<Interval>& intervals, const std::string& tier_name = "words") {
    std::string out =
        "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0 \nxmax = 6 \n"
        "tiers? <exists> \nsize = 1 \nitem []: \n    item [1]:\n        class = \"IntervalTier\" \n"
        "        name = \"" + tier_name + "\" \n        xmin = 0 \n        xmax = 6 \n"
        "        intervals: size = " + std::to_string(intervals.size()) + " \n";
    for (std::size_t i = 0; i < intervals.size(); ++i)
        out += "        intervals [" + std::to_string(i + 1) + "]:\n            xmin = " + intervals[i].xmin +
               " \n            xmax = " + intervals[i].xmax + " \n            text = " + intervals[i].text + " \n";
    return out;
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program args` in `dir`, capturing stdout and stderr.
inline RunResult run(const ScratchDir& dir, const std::string& program, const std::string& args) {
    const std::string out = (dir / ".stdout").string();
    const std::string err = (dir / ".stderr").string();
    // args is unquoted, so the shell splits it into words. A failed cd keeps the program from
    // starting.
    const std::string command = "cd '" + dir.path().string() + "' && '" + program + "' " + args + " >'" +
                                out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    RunResult result;
    // -1 stands for a failed system call or a shell that did not exit normally; a program that is
    // not found gives 127.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

}  // namespace labels::test
