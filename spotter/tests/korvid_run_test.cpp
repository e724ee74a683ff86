// Runs the korvid program itself in a scratch folder, as a user would.
#include "spotter/htk_write.h"
#include "spotter/templates.h"

#include "base/testing/test_support.h"
#include "spotter/testing/literal_spotter.h"
#include "spotter/tests/planted_speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in two nested steps because a compiler without __has_feature could not parse the call,
// even behind a defined() in the same condition.
#define KORVID_HAS_ASAN 1
#endif
#endif
#ifndef KORVID_HAS_ASAN
// Defined as 0 rather than left out, so that a plain #if can use it. Compilers that announce the
// sanitizer by __SANITIZE_ADDRESS__ are handled where the macro is used.
#define KORVID_HAS_ASAN 0
#endif

namespace spotter {
namespace {

namespace fs = std::filesystem;
using base::testing::folder_entries;
using base::testing::read_file;
using base::testing::RunResult;
using base::testing::ScratchDir;

// Started as a separate process in each test, so the checks see what a user sees: status, streams
// and files.
const std::string korvid = KORVID_PATH;

// Speech with template copies planted in it, the six templates, and what
// the literal spotter finds in them.
struct spotting_folder {
    // Declared before the constructor body needs it: the folder and the set exist first, then
    // write_set fills the folder.
    ScratchDir dir{"korvid"};
    // The list gives the template lengths in the order of template_files, so right_real.mfc, the
    // third, has 15 frames and is the longest. The speech has 800 frames.
    spotting_set set = planted_set(2, {12, 9, 15, 10, 14, 11}, 800, 32.0f);

    spotting_folder() { write_set(dir.path()); }

    // Takes the target folder as a parameter so that a test can place a second copy elsewhere, or
    // write again after replacing `set`.
    void write_set(const fs::path& where) const {
        write_htk_file(where / "speech.mfc", set.speech.coefs);
        for (std::size_t k = 0; k < template_files.size(); ++k)
            write_htk_file(where / template_files[k], set.templates[k].coefs);
    }
    // Computed from `set` at the time of the call, not from the files. A test that alters the
    // speech or the templates must change `set` alike, or the two sides drift apart.
    std::string expected() const { return literal::spot(set.speech, set.templates); }
    // Starts korvid in the scratch folder, where it finds the default names when no arguments are
    // given.
    RunResult run(const std::vector<std::string>& args = {}, const std::string& stdin_text = "") const {
        return base::testing::run(dir.path(), korvid, args, stdin_text);
    }
    void write(const std::string& name, const std::string& bytes) const { base::testing::write_file(dir / name, bytes); }
    std::string read(const std::string& name) const { return read_file(dir / name); }
    // No hidden temporaries or other leftovers beside the inputs.
    bool only(std::vector<std::string> extra = {}) const {
        // The listing must equal the inputs plus `extra` exactly, so a missing input fails as
        // surely as a leftover file. The names are sorted to match the listing's order.
        std::vector<std::string> names = {"speech.mfc"};
        names.insert(names.end(), template_files.begin(), template_files.end());
        names.insert(names.end(), extra.begin(), extra.end());
        std::sort(names.begin(), names.end());
        return folder_entries(dir.path()) == names;
    }
};

// Like the fixture's own files by default: 100000 units of 100 ns a frame, 48 bytes, kind 6
// (MFCC). Tests override the field they want to be odd.
htk_header header_of(std::int32_t samples, std::int32_t period = 100000, std::uint16_t samp_size = 48,
                     std::uint16_t kind = 6) {
    htk_header h;
    h.samples = samples;
    h.period = period;
    h.samp_size = samp_size;
    h.parm_kind = kind;
    return h;
}

// The speech with every frame widened to 39 values (MFCC_0_D_A): its own
// twelve first, then 27 others that must not change the result.
std::string as_mfcc_0_d_a(const feature_seq& speech) {
    std::vector<float> values;
    for (int f = 0; f < speech.frames; ++f) {
        values.insert(values.end(), speech.frame(f), speech.frame(f) + 12);
        // The extra values run from 12000 upwards, so large that letting even one into the
        // matching would upset the result.
        for (int k = 12; k < 39; ++k) values.push_back(float(k * 1000 + f));
    }
    // 156 bytes are 39 four-byte values; the three bits add _0, _D and _A to the kind.
    return htk_bytes(header_of(speech.frames, 100000, 156, 6 | 0x2000 | 0x100 | 0x200), values);
}

// The fixture's speech ends inside a LEFT run, whose best window starts at
// frame 770: no line for it, but a warning.
std::string open_left_run(std::uint64_t frame_period = 100000) {
    // Times are frame number times period: at the default, 770 * 100000 = 77000000. The expected
    // text must follow when a test changes the frame period.
    return "korvid: warning: LEFT still below its threshold when the windows ran out (best window at " +
           std::to_string(770 * frame_period) + "); no line written for it\n";
}

// Every time in a result, times `factor`.
std::string scaled_times(const std::string& result, double factor) {
    // Expects pairs of time and word, as a result file holds them. With factor 0.5 the line
    // "77000000 LEFT" becomes "38500000 LEFT".
    std::string out;
    std::istringstream in(result);
    std::uint64_t time;
    std::string word;
    while (in >> time >> word) out += std::to_string(std::uint64_t(double(time) * factor)) + " " + word + "\n";
    return out;
}

}  // namespace

TEST(KorvidRun, WritesWhatTheLiteralSpotterFindsForAnyThreadCount) {
    const spotting_folder f;
    const std::string expected = f.expected();
    // Without this an empty expectation would let a run that finds nothing pass.
    ASSERT_FALSE(expected.empty());
    // The default thread count, then a fixed one in each spelling of an option's value, separate
    // and after an equals sign.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--threads", "1"}, {"--threads=3"}}) {
        const RunResult r = f.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The whole of stderr is compared, so a further warning would fail the test.
        EXPECT_EQ(r.err, open_left_run());
        EXPECT_EQ(f.read("result"), expected) << args.size();
    }
}

TEST(KorvidRun, NamedFilesTemplateFolderStandardStreamsAndExtraArguments) {
    const spotting_folder f;
    // A full set is written into t, then the speech is moved out and the templates in the working
    // folder are removed. If --templates were ignored, korvid would have no templates to fall back
    // on.
    fs::create_directories(f.dir / "t");
    f.write_set(f.dir / "t");
    fs::rename(f.dir / "t" / "speech.mfc", f.dir / "other.mfc");
    for (const char* name : template_files) fs::remove(f.dir / name);
    // A third name after speech and result is ignored with a warning and does not stop the run.
    const RunResult r = f.run({"--templates", "t", "other.mfc", "out.txt", "ignored-extra"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The order matters too: the warning about the arguments precedes those of the search.
    EXPECT_EQ(r.err, "korvid: warning: ignoring extra argument 'ignored-extra'\n" + open_left_run());
    EXPECT_EQ(f.read("out.txt"), f.expected());

    // "-" stands for standard input in the first place and standard output in the second, so the
    // whole run passes through pipes.
    const RunResult piped = f.run({"--templates=t", "-", "-"}, f.read("other.mfc"));
    ASSERT_EQ(piped.status, 0) << piped.err;
    // The output must hold the result alone, with warnings kept to stderr.
    EXPECT_EQ(piped.out, f.expected());
}

TEST(KorvidRun, TemplatesLongerThan199Frames) {
    spotting_folder f;
    // The second template has 205 frames. The set is replaced first and then written over the
    // files the constructor made, so that expected() and the folder agree.
    f.set = planted_set(4, {30, 205, 12, 9, 20, 16}, 700, 32.0f);
    f.write_set(f.dir.path());
    const RunResult r = f.run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.read("result"), f.expected());
}

// Varies what speech.mfc holds while the templates stay the same. Failing cases must leave an
// earlier result as it was; the others must replace it.
TEST(KorvidRun, SpeechFiles) {
    const std::string kept = "kept\n";
    using speech_bytes = std::function<std::string(const feature_seq&)>;
    using result_text = std::function<std::string(const spotting_folder&)>;
    // One run: `speech` makes the file from the fixture's speech, and `result` gives the text the
    // result file must hold afterwards.
    struct Case {
        const char* name;
        speech_bytes speech;  // what speech.mfc holds
        std::vector<std::string> args;
        int status;
        std::string message;  // all of stderr after success, part of it after failure
        result_text result;
    };
    const result_text literal = [](const spotting_folder& f) { return f.expected(); };
    // For failing runs: the result file keeps the text put there beforehand.
    const result_text unchanged = [&](const spotting_folder&) { return kept; };
    // Puts the given header over the true speech values, so just the header differs from a good
    // file. It is captured by value because the function returned outlives this call.
    const auto with = [](htk_header h) { return [h](const feature_seq& s) { return htk_bytes(h, s.coefs); }; };
    // The templates' frames are 10 ms apart.
    const auto templates_apart = [](int speech_period) {
        return "korvid: warning: left_real.mfc, left_real2.mfc, right_real.mfc, right_real2.mfc, straight_real.mfc, "
               "straight_real2.mfc: frames 100000 units of 100 ns apart, the speech's " +
               std::to_string(speech_period) + "; frames are matched one for one as they are\n";
    };
    // The header's period never enters the result: 50 in the header still gives times at 100000 a
    // frame, with a warning. --frame-period does enter it, halving the times at 50000 and doubling
    // them at 200000. At 50000 header and option agree, so what remains is the warning about the
    // templates' own period.
    const Case cases[] = {
        {"0 bytes", [](const feature_seq&) { return std::string(); }, {}, 1,
         "korvid: speech.mfc: 0 bytes, shorter than the 12-byte header of an HTK parameter file\n", unchanged},
        {"header only", [](const feature_seq&) { return htk_bytes(header_of(0), {}); }, {}, 0,
         "korvid: warning: speech.mfc: 0 frames (0.00 s) of speech, no longer than the template right_real.mfc "
         "(15 frames): no window was searched\n",
         [](const spotting_folder&) { return std::string(); }},
        {"39 values, MFCC_0_D_A", as_mfcc_0_d_a, {}, 0, open_left_run(), literal},
        {"sampSize 20", [](const feature_seq&) { return htk_bytes(header_of(0, 100000, 20, 6 | 0x40), {}); }, {}, 1,
         "korvid: speech.mfc: parameter kind MFCC_E with sampSize 20: korvid needs frames of at least 12", unchanged},
        {"sampPeriod 50", with(header_of(800, 50)), {}, 0,
         "korvid: warning: speech.mfc: sampPeriod in the header is 50, but the result counts 100000 units of 100 ns "
         "a frame (--frame-period sets the frame shift)\n" + open_left_run(),
         literal},
        {"sampPeriod 50000 with --frame-period 50000", with(header_of(800, 50000)), {"--frame-period", "50000"}, 0,
         templates_apart(50000) + open_left_run(50000),
         [](const spotting_folder& f) { return scaled_times(f.expected(), 0.5); }},
        {"--frame-period 200000 on a 100000 file", with(header_of(800)), {"--frame-period=200000"}, 0,
         "korvid: warning: speech.mfc: sampPeriod in the header is 100000, but the result counts 200000 units of "
         "100 ns a frame (--frame-period sets the frame shift)\n" + templates_apart(200000) + open_left_run(200000),
         [](const spotting_folder& f) { return scaled_times(f.expected(), 2.0); }},
        {"a text file", [](const feature_seq&) { return std::string("3500000 LEFT\n500000 RIGHT\n"); }, {}, 1,
         "(it looks like a text file, not an HTK parameter file)", unchanged},
        {"huge nSamples in a small file",
         [](const feature_seq& s) {
             // 120 values are 10 frames of 12, against two billion announced. So large a gap is
             // refused instead of being filled with zeros.
             return htk_bytes(header_of(2000000000), std::vector<float>(s.coefs.begin(), s.coefs.begin() + 120));
         },
         {}, 1, "korvid: speech.mfc: header announces 2000000000 frames of 48 bytes but the file holds only 10\n",
         unchanged},
        {"swapped arguments", [](const feature_seq& s) { return htk_bytes(s.coefs); }, {"result", "speech.mfc"}, 1,
         "korvid: result file speech.mfc looks like an HTK parameter file; arguments swapped?", unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const spotting_folder f;
        const std::string speech = c.speech(f.set.speech);
        f.write("speech.mfc", speech);
        // An old result is in place before each run, so the check below can tell a run that wrote
        // from one that did not.
        f.write("result", kept);
        const RunResult r = f.run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // After success stderr must match as a whole, which also catches unexpected warnings;
        // after a failure a part is enough.
        if (c.status == 0) EXPECT_EQ(r.err, c.message);
        else EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(f.read("result"), c.result(f));
        // The speech must come through unchanged, above all where it was named as the result.
        EXPECT_EQ(f.read("speech.mfc"), speech);
        // No temporary file may remain, after failures included.
        EXPECT_TRUE(f.only({"result"}));
    }
}

TEST(KorvidRun, SpeechCutShortIsZeroFilledWithAWarning) {
    spotting_folder f;
    // Cut after 500 of the 800 frames and 7 bytes into the next one.
    std::string speech = htk_bytes(f.set.speech.coefs);
    // 12 + 500 * 48 + 7 = 24019 bytes. The header still announces 800 frames, and the last 7 bytes
    // reach into the second value of frame 500.
    speech.resize(12 + 500 * 48 + 7);
    f.write("speech.mfc", speech);
    const RunResult r = f.run();
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 tests whether stderr starts with this text; other warnings may follow
    // it.
    EXPECT_EQ(r.err.rfind("korvid: warning: speech.mfc: holds 500 whole frames of the 800 its header announces; "
                          "the missing values read as 0\n", 0), 0u) << r.err;
    std::fill(f.set.speech.coefs.begin() + 500 * 12 + 1, f.set.speech.coefs.end(), 0.0f);
    f.set.speech.coefs[500 * 12] = read_htk_bytes(speech, "x").coefs[500 * 12];
    // `set` now describes the shortened speech, so the literal spotter searches the zero-filled
    // frames as korvid does.
    EXPECT_EQ(f.read("result"), f.expected());
}

TEST(KorvidRun, TemplatesThatCannotBeUsedFailAndKeepTheOldResult) {
    // Each `spoil` damages the files on disk and leaves the set in memory alone, which is all that
    // a const fixture allows.
    struct Case { const char* name; std::function<void(const spotting_folder&)> spoil; std::string message; } cases[] = {
        {"missing speech", [](const spotting_folder& f) { fs::remove(f.dir / "speech.mfc"); },
         "korvid: cannot open speech.mfc: No such file or directory\n"},
        {"missing template", [](const spotting_folder& f) { fs::remove(f.dir / "right_real2.mfc"); },
         "korvid: cannot open right_real2.mfc: No such file or directory\n"},
        {"two-frame template",
         [](const spotting_folder& f) { write_htk_file(f.dir / "straight_real.mfc", std::vector<float>(24, 1.0f)); },
         "korvid: straight_real.mfc: template has 2 frames; at least 3 are needed\n"},
        {"negative frame count", [](const spotting_folder& f) { f.write("left_real.mfc", htk_bytes(header_of(-5), {})); },
         "korvid: left_real.mfc: negative frame count -5 in the header\n"},
        {"no templates",
         [](const spotting_folder& f) {
             // With every template gone but the speech still there, the message speaks of
             // templates alone; the next case removes the speech too and gets a different opening.
             for (const char* name : template_files) fs::remove(f.dir / name);
         },
         "korvid: no templates in the working directory: korvid looks for LEFT, RIGHT and STRAIGHT with the six "
         "templates left_real.mfc, left_real2.mfc, right_real.mfc, right_real2.mfc, straight_real.mfc, "
         "straight_real2.mfc (HTK parameter files or audio) there; for other words or templates elsewhere, list them "
         "in a vocabulary file and give it with --vocabulary FILE (see 'korvid --help')\n"},
        {"nothing at all",
         [](const spotting_folder& f) {
             for (const char* name : template_files) fs::remove(f.dir / name);
             fs::remove(f.dir / "speech.mfc");
         },
         "korvid: no templates in the working directory and no speech file speech.mfc: korvid looks for LEFT, RIGHT "
         "and STRAIGHT with the six templates left_real.mfc, left_real2.mfc, right_real.mfc, right_real2.mfc, "
         "straight_real.mfc, straight_real2.mfc (HTK parameter files or audio) there; for other words or templates "
         "elsewhere, list them in a vocabulary file and give it with --vocabulary FILE (see 'korvid --help')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const spotting_folder f;
        f.write("result", "kept\n");
        // The damage is done after the old result is in place, so whether that survives depends on
        // the run alone.
        c.spoil(f);
        const RunResult r = f.run();
        EXPECT_EQ(r.status, 1);
        // Exact, so one message is all that may appear, with no warnings before it.
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(f.read("result"), "kept\n");
    }
}

TEST(KorvidRun, ARunLongerThanTwiceTheTemplateIsWrittenWithAWarning) {
    // A 10-frame template of zeros; the speech is zeros from frame 50 to 149
    // (windows 50 to 140 match: their starts span 0.9 s) and from 165 to 179
    // (windows 165 and 170: 0.05 s), loud elsewhere.
    ScratchDir dir("korvid-long-run");
    // 200 frames of twelve values at 100, far from the template's zeros; the two quiet stretches
    // are cut out below.
    std::vector<float> speech(200 * 12, 100.0f);
    // The second number of each pair is the first loud frame again. A 10-frame window fits wholly
    // between 50 and 150 up to start 140, and between 165 and 180 up to start 170.
    for (const auto& [from, to] : {std::pair{50, 150}, std::pair{165, 180}})
        std::fill(speech.begin() + from * 12, speech.begin() + to * 12, 0.0f);
    write_htk_file(dir / "speech.mfc", speech);
    write_htk_file(dir / "z.mfc", std::vector<float>(10 * 12, 0.0f));
    // The word, its threshold 1, and its template. Quiet windows equal the template and stay below
    // 1, and those with a loud frame go well above.
    base::testing::write_file(dir / "words.txt", "Z 1 z.mfc\n");
    const RunResult r = base::testing::run(dir.path(), korvid, {"--vocabulary", "words.txt", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Windows within a run match equally well, and the line carries the first of them: 50 * 100000
    // and 165 * 100000.
    EXPECT_EQ(read_file(dir / "result"), "5000000 Z\n16500000 Z\n");
    // The first run spans 140 - 50 = 90 starts, 0.90 s, more than 2 * 0.10 s. The second spans
    // 0.05 s and gets no warning. The message appears in spite of --quiet.
    EXPECT_EQ(r.err, "korvid: warning: Z stays below its threshold for 0.90 s of window starts from 0.50 s, more than "
                     "twice its longest template (0.10 s): no evidence of the word; its line (0.50 s) is written, but "
                     "the threshold is likely too high\n");
}

// Tries the places a result may be sent to. Inputs must not be overwritten under whatever name
// they are reached, links are followed, and failures leave nothing behind.
TEST(KorvidRun, ResultTargets) {
    // `prepare` sets up the target before the run, and `check` looks at what became of it. An
    // empty `message` matches all output.
    struct Case {
        const char* name;
        std::function<void(const spotting_folder&)> prepare;
        std::string result_arg;
        int status;
        std::string message;  // part of stderr
        std::function<void(const spotting_folder&, const RunResult&)> check;
    };
    // Compared with the bytes made from memory, so a partly overwritten speech file would show as
    // well.
    const auto kept_speech = [](const spotting_folder& f, const RunResult&) {
        EXPECT_EQ(f.read("speech.mfc"), htk_bytes(f.set.speech.coefs));
    };
    const Case cases[] = {
        {"the speech file itself", [](const spotting_folder&) {}, "speech.mfc", 1,
         "korvid: result file speech.mfc is the speech file speech.mfc; nothing written\n", kept_speech},
        {"a link to the speech file", [](const spotting_folder& f) { fs::create_symlink("speech.mfc", f.dir / "out"); },
         "out", 1, "korvid: result file out is the speech file speech.mfc; nothing written\n", kept_speech},
        {"a hard link to a template",
         [](const spotting_folder& f) { fs::create_hard_link(f.dir / "right_real.mfc", f.dir / "out"); }, "out", 1,
         "korvid: result file out is the template right_real.mfc; nothing written\n",
         [](const spotting_folder& f, const RunResult&) {
             // templates[2] belongs to right_real.mfc, the file the hard link shares. Its name
             // differs from the result's, so korvid has to compare the files and not the names.
             EXPECT_EQ(f.read("right_real.mfc"), htk_bytes(f.set.templates[2].coefs));
         }},
        {"another parameter file", [](const spotting_folder& f) { f.write("other.mfc", htk_bytes(header_of(0), {})); },
         "other.mfc", 1, "korvid: result file other.mfc looks like an HTK parameter file; arguments swapped?",
         [](const spotting_folder& f, const RunResult&) { EXPECT_EQ(f.read("other.mfc"), htk_bytes(header_of(0), {})); }},
        {"a link to an earlier result",
         [](const spotting_folder& f) {
             // The link and the file it points to lie in different folders, so the check can tell
             // writing through the link from replacing it.
             fs::create_directory(f.dir / "keep");
             f.write("keep/real", "old\n");
             fs::create_symlink("keep/real", f.dir / "out");
         },
         "out", 0, "",
         [](const spotting_folder& f, const RunResult&) {
             EXPECT_TRUE(fs::is_symlink(f.dir / "out"));
             EXPECT_EQ(f.read("keep/real"), f.expected());
             // Nothing but the result may stay in the folder where the link leads, so a temporary
             // file made there must be gone.
             EXPECT_EQ(folder_entries(f.dir / "keep"), std::vector<std::string>{"real"});
         }},
        {"standard output", [](const spotting_folder&) {}, "-", 0, "",
         [](const spotting_folder& f, const RunResult& r) {
             EXPECT_EQ(r.out, f.expected());
             // The inputs are alone in the folder, hence "-" did not create a file of that name.
             EXPECT_TRUE(f.only());
         }},
        {"/dev/stdout", [](const spotting_folder&) {}, "/dev/stdout", 0, "",
         [](const spotting_folder& f, const RunResult& r) { EXPECT_EQ(r.out, f.expected()); }},
        {"a folder", [](const spotting_folder& f) { fs::create_directory(f.dir / "taken"); }, "taken", 1,
         "taken: Is a directory", [](const spotting_folder& f, const RunResult&) { EXPECT_TRUE(f.only({"taken"})); }},
        {"a missing folder", [](const spotting_folder&) {}, "no/such/folder/result", 1,
         "no/such/folder/result: No such file or directory",
         [](const spotting_folder& f, const RunResult&) { EXPECT_TRUE(f.only()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const spotting_folder f;
        c.prepare(f);
        // The speech is named first because the result can only be given as the second name.
        const RunResult r = f.run({"speech.mfc", c.result_arg});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        c.check(f, r);
    }
}

// A named pipe must be written as it is. If korvid put a new file in its place, as can be done
// with an ordinary result, the reader would get nothing.
TEST(KorvidRun, WritesAFifoInPlace) {
    const spotting_folder f;
    ASSERT_EQ(::mkfifo((f.dir / "pipe").c_str(), 0600), 0);
    std::string got;
    // Opening a FIFO waits for the other end, so the reader has to run in a thread beside korvid;
    // reading after the run would leave both waiting.
    std::thread reader([&] { got = f.read("pipe"); });
    const RunResult r = f.run({"speech.mfc", "pipe"});
    // Joined before `got` is read, since the thread writes it.
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(got, f.expected());
    EXPECT_TRUE(f.only({"pipe"}));
}

TEST(KorvidRun, BigFilesAreNeverReadWhole) {
#if defined(__SANITIZE_ADDRESS__) || KORVID_HAS_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // 2 GB files, sparse: one of zeros, one whose header announces the 800
    // frames of speech that follow. A reader that takes in the whole file
    // cannot stay within the 1 GB of address space.
    const spotting_folder f;
    base::testing::write_file(f.dir / "zeros.mfc", "");
    // Growing an empty file leaves a hole that reads as zeros and takes hardly any disk space.
    fs::resize_file(f.dir / "zeros.mfc", std::uintmax_t{2} << 30);
    fs::copy_file(f.dir / "speech.mfc", f.dir / "long.mfc");
    // The true speech is followed by zeros up to 2 GB. The header counts 800 frames, so these
    // zeros must not be searched.
    fs::resize_file(f.dir / "long.mfc", std::uintmax_t{2} << 30);
    // ulimit is built into the shell and counts in units of 1024 bytes: 1048576 of them are 1 GB.
    // It holds for the korvid started by the same shell, which is why this goes through run_shell.
    const std::string limited = "ulimit -v 1048576 && " + base::testing::shell_quote(korvid);
    const RunResult zeros = base::testing::run_shell(f.dir.path(), limited + " zeros.mfc out");
    EXPECT_EQ(zeros.status, 1);
    // The message about the zeroed header, not one about memory, shows that the refusal came from
    // the first bytes.
    EXPECT_EQ(zeros.err, "korvid: zeros.mfc: parameter kind WAVEFORM with sampSize 0: korvid needs frames of at "
                         "least 12 four-byte values (sampSize 48 or more, a multiple of 4)\n");
    const RunResult speech = base::testing::run_shell(f.dir.path(), limited + " long.mfc out");
    EXPECT_EQ(speech.status, 0) << speech.err;
    // Equal to the plain run's result, so the long tail neither added frames nor changed a time.
    EXPECT_EQ(f.read("out"), f.expected());
#endif
}

// Options that end the run before a search. Status 0 answers a question, and status 2 marks a
// mistake in the command line, as opposed to 1 for files that cannot be used.
TEST(KorvidRun, CommandLine) {
    const spotting_folder f;
    // `out_starts` must begin stdout, and `err` must occur in stderr for the failing cases.
    // Numbers are refused for being out of range (0, 99999999999), negative, fractional or not
    // numbers at all. An unknown option is named without its value, so --bogus=1 is reported as
    // --bogus.
    struct Case { std::vector<std::string> args; int status; std::string out_starts, err; } cases[] = {
        {{"--help"}, 0, "usage: korvid [options] [speech [result]]\n", ""},
        {{"-h"}, 0, "usage: korvid", ""},
        {{"--version"}, 0, "korvid 1.", ""},
        {{"--bogus"}, 2, "", "korvid: unknown option '--bogus' (try 'korvid --help')\n"},
        {{"--bogus=1", "speech.mfc"}, 2, "", "korvid: unknown option '--bogus' (try 'korvid --help')\n"},
        {{"--templates"}, 2, "", "korvid: option '--templates' needs a value (try 'korvid --help')\n"},
        {{"--threads", "0"}, 2, "",
         "korvid: option '--threads' needs a whole number from 1 to 1024, not '0' (try 'korvid --help')\n"},
        {{"--threads=x"}, 2, "", "korvid: option '--threads' needs a whole number from 1 to 1024, not 'x'"},
        {{"--frame-period", "0"}, 2, "", "korvid: option '--frame-period' needs a whole number from 1 to 2147483647, not '0'"},
        {{"--frame-period=1.5"}, 2, "", "not '1.5'"},
        {{"--frame-period", "-100000"}, 2, "", "not '-100000'"},
        {{"--frame-period", "99999999999"}, 2, "", "not '99999999999'"},
        {{"--spot-best-of", "0"}, 2, "", "korvid: option '--spot-best-of' needs a whole number from 1 to 1000000, not '0'"},
        {{"--spot-best-of", "2", "--pool", "list", "--sweep", "s"}, 2, "", "--spot-best-of needs the speech"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult r = f.run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Compared at position 0 only, so the help text and the version can grow without breaking
        // this; an empty `out_starts` accepts all output.
        EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << r.out;
        // Help and version must leave stderr empty.
        if (c.status == 0) EXPECT_EQ(r.err, "");
        else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // The folder holds a complete set of inputs, so a run that went on despite the options
        // would leave a result here.
        EXPECT_TRUE(f.only()) << "nothing written";
    }
}

}  // namespace spotter
