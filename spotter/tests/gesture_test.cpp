// korvid on frames other than cepstra: the input kinds, template cutting,
// classification of given segments, trajectory normalisation.
#include "spotter/frame_input.h"
#include "spotter/htk_write.h"
#include "spotter/templates.h"
#include "spotter/trajectory_norm.h"

#include "base/testing/test_support.h"
#include "spotter/testing/literal_spotter.h"
#include "spotter/tests/planted_speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace spotter {
namespace {

namespace fs = std::filesystem;
using base::testing::read_file;
using base::testing::ScratchDir;

// The program under test. base::testing::run starts it as a process of its own, so the tests that
// use it judge it by exit status, output streams and the files it leaves.
const std::string korvid = KORVID_PATH;

// One input and what must come of it. With `error` empty the file must read, and `frames` and
// `period` are compared; otherwise reading must throw a message that contains `error`, and those
// two are not looked at.
struct input_case {
    std::string name;
    std::string bytes;
    frame_options options;
    std::vector<std::vector<float>> frames;  // the values matched, expected
    std::int64_t period;                     // stated by the format
    std::string error;                       // expected part of the message; empty: read
};

// Bytes of an HTK file of kind USER with `width` four-byte values a frame. The frame count is
// values.size() / width, so the length should be a multiple of width: six values at width 2 give 3
// frames of 8 bytes. The default period, 400000 units of 100 ns, is 25 frames a second.
std::string user_htk(int width, const std::vector<float>& values, std::int32_t period = 400000) {
    htk_header h;
    h.samples = std::int32_t(values.size()) / width;
    h.period = period;
    h.samp_size = std::uint16_t(4 * width);
    h.parm_kind = 9;
    return htk_bytes(h, values);
}

// GCC 12 warns falsely about the unwinding of the case table's vectors
// (-Wmaybe-uninitialized on a partly built aggregate array).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(FrameInput, KindsOfInput) {
    // Eight values a line. The first case picks columns 0, 1, 4 and 5, which leaves 10, 20, 110
    // and 120 of this one.
    const std::string lumeo_line1 = "10 20 0.5 -0.5 110 120 1 1\n";
    const std::string lumeo_line2 = "11 21 0.5 -0.5 111 119 1 1\n";
    const frame_options none;
    const input_case cases[] = {
        {"lumeo file, both positions", lumeo_line1 + lumeo_line2 + lumeo_line1, {{0, 1, 4, 5}, true},
         {{10, 20, 110, 120}, {11, 21, 111, 119}, {10, 20, 110, 120}}, 400000, ""},
        {"lumeo file, every value", lumeo_line1 + lumeo_line2 + lumeo_line1, {{}, true},
         {{10, 20, 0.5, -0.5, 110, 120, 1, 1}, {11, 21, 0.5, -0.5, 111, 119, 1, 1},
          {10, 20, 0.5, -0.5, 110, 120, 1, 1}}, 400000, ""},
        {"CSV with a header, blank and comment lines", "x,y,z\n1,2,3\n\n# pause\n4,5,6\r\n7, 8 ,9\n", {{2, 0}, false},
         {{3, 1}, {6, 4}, {9, 7}}, 0, ""},
        {"HTK USER, two values a frame", user_htk(2, {1, 2, 3, 4, 5, 6}), {},
         {{1, 2}, {3, 4}, {5, 6}}, 400000, ""},
        {"HTK USER, a column chosen", user_htk(3, {1, 2, 3, 4, 5, 6}), {{2}, false},
         {{3}, {6}}, 400000, ""},
        {"lumeo file with a short line", lumeo_line1 + "1 2 3 4 5 6 7\n", {{}, true},
         {}, 0, "speech.txt:2: 7 values, but each frame must hold 8"},
        {"CSV with a line longer than the first", "1,2\n3,4\n5,6,7\n", none,
         {}, 0, "speech.txt:3: 3 values, but line 1 holds 2"},
        {"a word that is not a number", "1 2\n3 x\n", none, {}, 0, "speech.txt:2: 'x' is not a number"},
        {"a column beyond the frames", "1 2\n3 4\n", {{2}, false}, {}, 0, "frames hold 2 values; column 3"},
        {"HTK USER cut short", user_htk(2, {1, 2, 3, 4, 5, 6}).substr(0, 12 + 20), none, {}, 0,
         "header announces 3 frames of 8 bytes but the file holds only 2"},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("frames");
        // The name is the same for all cases, so the kinds of input can be told apart just by
        // their bytes and options. Messages about a line of text quote this name before the line
        // number.
        const fs::path path = dir / "speech.txt";
        base::testing::write_file(path, c.bytes);
        if (!c.error.empty()) {
            // A read that returns is recorded as a failure and the next case still runs. An
            // exception of a type other than base::file_error is not caught here and ends the
            // whole test.
            try {
                read_frames(path.string(), c.options);
                ADD_FAILURE() << "read without error";
            } catch (const base::file_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            continue;
        }
        const loaded_frames got = read_frames(path.string(), c.options);
        EXPECT_EQ(got.stated_period, c.period);
        // Fatal on a mismatch, because the loop below indexes the frames read by the expected
        // frame numbers.
        ASSERT_EQ(std::size_t(got.features.seq.frames), c.frames.size());
        // The whole width of a frame is compared, not just the values matched: slots past them
        // must hold 0. Exact comparison works because the table uses whole numbers and halves,
        // which floats hold exactly.
        for (std::size_t f = 0; f < c.frames.size(); ++f)
            for (int k = 0; k < coefs_per_frame; ++k)
                EXPECT_EQ(got.features.seq.frame(std::int64_t(f))[k],
                          std::size_t(k) < c.frames[f].size() ? c.frames[f][std::size_t(k)] : 0.0f)
                    << "frame " << f << " value " << k;
    }
}
#pragma GCC diagnostic pop

// The specified run's frames written as text and read with their twelve
// columns give the very result the literal spotter finds in the HTK files.
TEST(FrameInput, TextFramesSpotAsTheirHtkFiles) {
    ScratchDir dir("frames");
    // The list holds the lengths of the six templates in frames, and 400 is the length of the
    // speech.
    const spotting_set set = planted_set(3, {12, 9, 15, 10, 14, 11}, 400, 32.0f);
    // One line a frame, twelve values with commas between. The stream writes its default six
    // significant digits, so what is compared at the end is the words and times spotted, not the
    // floats themselves.
    auto text = [](const feature_seq& s) {
        std::ostringstream out;
        for (int f = 0; f < s.frames; ++f)
            for (int k = 0; k < 12; ++k) out << s.frame(f)[k] << (k == 11 ? '\n' : ',');
        return out.str();
    };
    base::testing::write_file(dir / "speech.csv", text(set.speech));
    // The templates keep the file names korvid looks for by default, although they hold text here,
    // so their kind has to be recognised from the contents rather than the name.
    for (std::size_t k = 0; k < template_files.size(); ++k) base::testing::write_file(dir / template_files[k], text(set.templates[k]));
    const auto run = base::testing::run(dir.path(), korvid, {"speech.csv", "result"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The literal spotter gets the sets from memory, never the text files, so a fault in reading
    // the text cannot hide by touching both sides.
    EXPECT_EQ(read_file(dir / "result"), literal::spot(set.speech, set.templates));
}

// Two gestures, UP (y rising) and DOWN, in a session of 5 frames a second.
struct gesture_session {
    ScratchDir dir{"gestures"};

    // Text of n frames "0 y", with y going evenly from `from` to `to`, both ends included:
    // frames(50, 0, 5) gives 50, 37.5, 25, 12.5 and 0. A single frame holds `from`, which avoids
    // dividing by n - 1 = 0, and n = 0 gives no text. Static, so that tests can make templates
    // with it as well.
    static std::string frames(double from, double to, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "0 " + std::to_string(n > 1 ? from + (to - from) * i / (n - 1) : from) + "\n";
        return out;
    }
    gesture_session() {
        // Rest at y = 0; UP from 0.0 s to 2.0 s, DOWN from 3.0 s to 4.6 s, UP again from 5.0 s to 6.0 s.
        const std::string session = frames(0, 0, 1) + frames(0, 50, 10) + frames(50, 0, 5) + frames(0, 0, 0) +
                                    frames(0, 40, 8) + frames(40, 0, 2) + frames(-2, -2, 3) + frames(0, 60, 5) +
                                    frames(0, 0, 4);
        // The pieces add up to 38 frames, which at 0.2 s each is the 7.6 s the annotation spans. A
        // change in one piece's length shifts the frames under all later intervals.
        base::testing::write_file(dir / "session.txt", session);
        // An interval takes the frames from its start up to, but not including, its end: 0.2 to
        // 2.2 s is frames 1 to 10, 2.2 to 3.0 s frames 11 to 14, 3.0 to 4.6 s frames 15 to 22, and
        // 6.0 to 7.6 s frames 30 to 37. The two intervals with empty text yield no segment, which
        // leaves three UP and one DOWN.
        base::testing::write_file(dir / "session.TextGrid",
                                  "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0\nxmax = 7.6\n"
                                  "tiers? <exists>\nsize = 1\nitem []:\n    item [1]:\n        class = \"IntervalTier\"\n"
                                  "        name = \"gestures\"\n        xmin = 0\n        xmax = 7.6\n"
                                  "        intervals: size = 6\n"
                                  "        intervals [1]:\n            xmin = 0\n            xmax = 0.2\n            text = \"\"\n"
                                  "        intervals [2]:\n            xmin = 0.2\n            xmax = 2.2\n            text = \"UP\"\n"
                                  "        intervals [3]:\n            xmin = 2.2\n            xmax = 3.0\n            text = \"DOWN\"\n"
                                  "        intervals [4]:\n            xmin = 3.0\n            xmax = 4.6\n            text = \"UP\"\n"
                                  "        intervals [5]:\n            xmin = 4.6\n            xmax = 6.0\n            text = \"\"\n"
                                  "        intervals [6]:\n            xmin = 6.0\n            xmax = 7.6\n            text = \"UP\"\n");
    }
    // Runs korvid inside the scratch folder, so relative names in `args` mean files of this
    // session.
    base::testing::RunResult run(const std::vector<std::string>& args) const {
        return base::testing::run(dir.path(), korvid, args);
    }
};

TEST(TemplateCutting, OneTemplatePerIntervalAndAVocabulary) {
    gesture_session s;
    // The text states no frame period, so the option supplies it: 2000000 units of 100 ns are 0.2
    // s. On the command line columns count from 1, which makes column 2 the y value.
    const auto cut = s.run({"--cut-templates", "t", "--segments", "session.TextGrid:gestures", "--frame-period",
                            "2000000", "--columns", "2", "session.txt"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    // One line a label with its templates numbered from 1 in session order. UP stands first, as it
    // does in the session, although DOWN would sort before it.
    EXPECT_EQ(read_file(s.dir / "t/vocabulary.txt"), "UP UP_1.htk UP_2.htk UP_3.htk\nDOWN DOWN_1.htk\n");
    // DOWN covers frames 11 to 14 (2.2 s to 3.0 s at 0.2 s a frame): 4 frames of one value.
    std::vector<std::string> w;
    const feature_seq down = read_frames((s.dir / "t/DOWN_1.htk").string(), {}).features.seq;
    // Fatal, since frame(3) is read below.
    ASSERT_EQ(down.frames, 4);
    EXPECT_EQ(down.samp_period, 2000000);
    EXPECT_EQ(down.frame(0)[0], 50.0f);
    // The fall is 50, 37.5, 25, 12.5, 0. Its last value lies at 15 * 0.2 = 3.0 s, where the DOWN
    // interval ends, and so belongs to the next segment.
    EXPECT_EQ(down.frame(3)[0], 12.5f);
    EXPECT_EQ(down.frame(0)[1], 0.0f);  // one column only
    const std::string bytes = read_file(s.dir / "t/DOWN_1.htk");
    // The 12-byte header and 4 frames of one four-byte value, 28 bytes: the file stores just the
    // column cut, and the zeros seen above come from reading it.
    EXPECT_EQ(bytes.size(), 12u + 4 * 4);
    // Header fields are big-endian. The length 4 must be passed because the literal starts with a
    // zero byte, at which a plain C string would end.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x00\x04\x00\x09", 4));  // sampSize 4, USER

    // A drop list leaves labels out; the default one only garbage and silence.
    const auto dropped = s.run({"--cut-templates", "d", "--segments", "session.TextGrid:gestures", "--drop", "garbage,DOWN",
                                "--frame-period", "2000000", "--columns", "2", "session.txt"});
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    // DOWN has no line at all, while UP keeps its three templates and their numbers.
    EXPECT_EQ(read_file(s.dir / "d/vocabulary.txt"), "UP UP_1.htk UP_2.htk UP_3.htk\n");

    // lumeo's files: 25 frames a second (each line of the session five
    // times), whatever column is cut. A template
    // that would replace an input is refused before anything is written.
    std::string lumeo;
    // Built from the session file itself, so the same annotation fits both: 38 lines, each
    // repeated five times, are 190 frames of 0.04 s, again 7.6 s.
    std::istringstream lines(read_file(s.dir / "session.txt"));
    // substr(2) drops the leading "0 " and leaves y, which lands in the second of eight values.
    // The other seven are constants, so cutting a wrong column would lose the gesture.
    for (std::string line; std::getline(lines, line);)
        for (int i = 0; i < 5; ++i) lumeo += "1 " + line.substr(2) + " 0 0 3 4 0 0\n";
    // The input deliberately bears the name that the first UP template would get.
    base::testing::write_file(s.dir / "UP_1.htk", lumeo);
    // With "." as target folder the cut would write UP_1.htk over its own input.
    const auto over_input = s.run({"--cut-templates", ".", "--segments", "session.TextGrid:gestures", "--lumeo",
                                   "--columns", "2", "UP_1.htk"});
    EXPECT_EQ(over_input.status, 1);
    EXPECT_NE(over_input.err.find("UP_1.htk"), std::string::npos) << over_input.err;
    // The input must be intact byte for byte, not merely present.
    EXPECT_EQ(read_file(s.dir / "UP_1.htk"), lumeo);
    // The same cut into another folder succeeds, which shows that the refusal above came from the
    // target alone.
    const auto from_lumeo = s.run({"--cut-templates", "l", "--segments", "session.TextGrid:gestures", "--lumeo",
                                   "--columns", "2", "UP_1.htk"});
    ASSERT_EQ(from_lumeo.status, 0) << from_lumeo.err;
    const feature_seq first_up = read_frames((s.dir / "l/UP_1.htk").string(), {}).features.seq;
    // No --frame-period was given, so this period comes with the kind of input.
    EXPECT_EQ(first_up.samp_period, 400000);
    EXPECT_EQ(first_up.frames, 50);  // 0.2 s to 2.2 s at 25 frames a second

    // A missing companion option is a mistake in the command line and ends in status 2; the
    // refused target above ended in status 1.
    const auto no_segments = s.run({"--cut-templates", "t", "session.txt"});
    EXPECT_EQ(no_segments.status, 2);
    EXPECT_NE(no_segments.err.find("--cut-templates needs --segments"), std::string::npos);
}

// Classifies the session's four annotated segments by two templates, then repeats the run with a
// margin that rejects them all. The second run writes to the same result file, so the order of the
// two matters for its check.
TEST(Classification, KnownAnswerWithConfusionTableAndRejection) {
    gesture_session s;
    // Templates: a rise and a fall of 5 frames each.
    base::testing::write_file(s.dir / "up.txt", gesture_session::frames(0, 50, 5));
    base::testing::write_file(s.dir / "down.txt", gesture_session::frames(50, 0, 5));
    // Each line is a word followed by its template file, with no threshold: segments are given
    // here, not searched for.
    base::testing::write_file(s.dir / "vocabulary.txt", "UP up.txt\nDOWN down.txt\n");
    const auto run = s.run({"--vocabulary", "vocabulary.txt", "--classify", "session.TextGrid:gestures", "--columns",
                            "2", "--frame-period", "2000000", "--mlf", "out.mlf", "session.txt", "result"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The last UP (frames 30 to 37) rises for three frames and falls back to
    // rest for five, so it is taken for DOWN.
    EXPECT_EQ(read_file(s.dir / "result"), "2000000 UP\n22000000 DOWN\n30000000 UP\n60000000 DOWN\n");
    // The annotation says UP, DOWN, UP, UP and the answers are UP, DOWN, UP, DOWN, so 3 / 4 = 0.75
    // are right.
    EXPECT_NE(run.out.find("classification: 3 of 4 segments right, accuracy 0.7500"), std::string::npos) << run.out;
    // The row of the true label UP: of its three segments two were taken for UP and one for DOWN.
    // The match includes the padding and line end, so it fixes the table's layout too.
    EXPECT_NE(run.out.find("UP                 2        1        0\n"), std::string::npos) << run.out;
    // The MLF line carries the segment's end as well as its start, 0.2 s to 2.2 s in units of 100
    // ns.
    EXPECT_NE(read_file(s.dir / "out.mlf").find("2000000 22000000 UP "), std::string::npos);

    // A huge margin rejects every segment: nothing assigned, all counted wrong.
    const auto rejecting = s.run({"--vocabulary", "vocabulary.txt", "--classify", "session.TextGrid:gestures",
                                  "--columns", "2", "--frame-period", "2000000", "--reject-margin", "1000",
                                  "session.txt", "result"});
    ASSERT_EQ(rejecting.status, 0) << rejecting.err;
    // The four lines of the first run are gone: rejecting everything is a success that leaves an
    // empty result, not a failure that keeps the old one.
    EXPECT_EQ(read_file(s.dir / "result"), "");
    EXPECT_NE(rejecting.out.find("0 of 4 segments right"), std::string::npos) << rejecting.out;

    const auto misuse = s.run({"--classify", "session.TextGrid:gestures", "--sweep", "x", "--reference", "r"});
    EXPECT_EQ(misuse.status, 2);
}

// Both options that take an annotation refuse what they cannot read alike,
// each naming itself where a tier must be named.
TEST(GestureAnnotation, RefusalsNameTheOptionThatTookTheFile) {
    gesture_session s;
    base::testing::write_file(s.dir / "up.txt", gesture_session::frames(0, 50, 5));
    base::testing::write_file(s.dir / "vocabulary.txt", "UP up.txt\n");
    base::testing::write_file(s.dir / "session.lab", "2000000 22000000 UP\n");
    // The first tier could be read, but the second holds points, and no tier is named in the
    // arguments. The message must therefore point at tier 2 and tell how to choose a tier.
    base::testing::write_file(s.dir / "bell.TextGrid",
                              "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0\nxmax = 1\n"
                              "tiers? <exists>\nsize = 2\nitem []:\n    item [1]:\n        class = \"IntervalTier\"\n"
                              "        name = \"gestures\"\n        xmin = 0\n        xmax = 1\n"
                              "        intervals: size = 1\n        intervals [1]:\n            xmin = 0\n"
                              "            xmax = 1\n            text = \"UP\"\n    item [2]:\n"
                              "        class = \"TextTier\"\n        name = \"bell\"\n        xmin = 0\n"
                              "        xmax = 1\n        points: size = 1\n        points [1]:\n"
                              "            number = 0.5\n            mark = \"ding\"\n");
    // Both lists end with the option that takes the annotation, so that the file name appended in
    // the loop becomes its value.
    const std::vector<std::string> classify = {"--vocabulary", "vocabulary.txt", "--columns", "2", "--classify"};
    const std::vector<std::string> cut = {"--cut-templates", "t", "--columns", "2", "--segments"};
    struct refusal {
        std::vector<std::string> option;
        std::string annotation;
        std::string message;
    };
    const std::vector<refusal> refusals = {
        {classify, "bell.TextGrid",
         "bell.TextGrid: tier 2 (\"bell\") is not an interval tier; name the tier to read with --classify FILE:TIER"},
        {cut, "bell.TextGrid",
         "bell.TextGrid: tier 2 (\"bell\") is not an interval tier; name the tier to read with --segments FILE:TIER"},
        {classify, "session.lab:gestures", "session.lab: a label file has no tiers, so none can be named \"gestures\""},
        {cut, "session.lab:gestures", "session.lab: a label file has no tiers, so none can be named \"gestures\""},
    };
    for (const refusal& r : refusals) {
        std::vector<std::string> args = r.option;
        args.push_back(r.annotation);
        args.push_back("session.txt");
        // Classifying names a result file after the speech; cutting has its target folder in the
        // list already.
        if (r.option == classify) args.push_back("result");
        const auto run = s.run(args);
        // These are faults in the file given, so the status is 1 and not the 2 of a malformed
        // command line.
        EXPECT_EQ(run.status, 1) << r.option.back() << " " << r.annotation;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    // Checked once after all refusals: none of them may have left a result or a template folder
    // behind.
    EXPECT_FALSE(fs::exists(s.dir / "result"));
    EXPECT_FALSE(fs::exists(s.dir / "t"));
}

// Five frames with one moving value, small enough to work out by hand. The three flags are tried
// as rest, rest with spread, and velocity alone; the segment {2, 4} leaves out its end, so it
// covers frames 2 and 3.
TEST(TrajectoryNormalisation, RestSpreadAndVelocities) {
    feature_seq seq;
    seq.frames = 5;
    seq.coefs.assign(5 * 12, 0.0f);
    const float x[5] = {10, 10, 14, 18, 10};  // rest at 10 outside the gesture on frames 2 and 3
    for (int f = 0; f < 5; ++f) seq.coefs[std::size_t(f) * 12] = x[f];
    // Normalising changes its argument in place, so each variant starts from a fresh copy of seq.
    feature_seq rest = seq;
    normalise_trajectory(rest, {true, false, 0}, {{2, 4}});
    // Frames 0, 1 and 4 lie outside the gesture and hold 10, which makes the rest 10 and frame 3
    // 18 - 10 = 8.
    EXPECT_EQ(rest.frame(3)[0], 8.0f);
    EXPECT_EQ(rest.frame(3)[1], 0.0f);  // unused slots stay zero
    feature_seq spread = seq;
    normalise_trajectory(spread, {true, true, 0}, {{2, 4}});
    // The distances from rest are 0, 0, 4, 8 and 0, which sum to 12. The quotient 8 / 2.4 has no
    // exact float, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(spread.frame(3)[0], 8.0f / (12.0f / 5));  // mean distance from rest: 12 / 5
    feature_seq velocity = seq;
    normalise_trajectory(velocity, {false, false, 1}, {});
    EXPECT_EQ(velocity.frame(0)[0], 0.0f);  // one-sided at the ends
    // Inside the sequence the slope spans both neighbours: (18 - 10) / 2 = 4.
    EXPECT_EQ(velocity.frame(2)[0], 4.0f);
    // The last frame has no successor, so it is the plain difference 10 - 18 = -8.
    EXPECT_EQ(velocity.frame(4)[0], -8.0f);
}

}  // namespace
}  // namespace spotter
