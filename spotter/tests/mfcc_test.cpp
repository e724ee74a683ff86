// The cepstral front end and audio input: against an independent numpy
// computation, at the edges of framing, through libsndfile's formats, and in
// korvid runs on audio.
#include "spotter/feature_input.h"
#include "spotter/features_output.h"
#include "spotter/htk_write.h"
#include "spotter/mfcc.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <sstream>

namespace spotter {
namespace {

namespace fs = std::filesystem;
using base::testing::read_file;
using base::testing::RunResult;
using base::testing::ScratchDir;

// The build must define this macro. The KorvidAudio tests start the program at this path as a
// separate process and judge it by exit status, output and files, while the FrontEnd tests call
// the library functions directly.
const std::string korvid = KORVID_PATH;
const fs::path reference_script = MFCC_REFERENCE_SCRIPT;

// Writes interleaved samples (16-bit scale) in a libsndfile format.
void write_audio(const fs::path& path, int rate, int channels, const std::vector<double>& samples,
                 int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion only leaves this helper, so the calling test runs on after a failed open.
    // With a null handle, sf_strerror describes the latest failed open.
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    // Integer formats take the values unnormalised (libsndfile would scale
    // by 32767 otherwise), float formats in [-1, 1).
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    // The samples are scaled in a copy because callers write the same signal in several formats.
    std::vector<double> scaled(samples);
    const int sub = format & SF_FORMAT_SUBMASK;
    // A 24-bit step is 1/256 of a 16-bit one, so 1000 is stored as 256000. Relative to full scale
    // both are the same value, 1000/32768 = 256000/8388608.
    if (sub == SF_FORMAT_PCM_24)
        for (double& v : scaled) v *= 256.0;
    // Dividing by a power of two loses nothing: 8000 becomes 0.244140625, which a 32-bit float
    // holds exactly. The float file thus carries the same signal as the 16-bit one, which the
    // exact comparison across formats relies on.
    if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE) {
        sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
        for (double& v : scaled) v /= 32768.0;
    }
    // The count is in single values, not in frames of all channels, so a stereo vector passes its
    // full size. The check is not fatal, so the file is still closed when a write falls short.
    EXPECT_EQ(sf_write_double(file, scaled.data(), sf_count_t(scaled.size())), sf_count_t(scaled.size()));
    // Closing brings the header up to date with the length written, so it has to happen before
    // anything reads the file.
    sf_close(file);
}

// Test signals at 16-bit scale, whole numbers so that a 16-bit file holds them exactly.
using signal_maker = std::function<std::vector<double>(int rate, std::int64_t samples)>;

// A steady 440 Hz tone of amplitude 8000. At 8000 Hz sample 1 is 8000 * sin(0.3456) = 2709.9,
// rounded to 2710.
std::vector<double> sine(int rate, std::int64_t n) {
    std::vector<double> x(std::size_t(n), 0.0);
    for (std::int64_t i = 0; i < n; ++i) x[std::size_t(i)] = std::round(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    return x;
}

// A tone that rises linearly from 100 Hz to 90 % of half the sample rate, so that it sweeps nearly
// the whole band: at 16000 Hz it ends at 7200 Hz. For n = 0 the duration is 0, but the loop that
// divides by it does not run.
std::vector<double> chirp(int rate, std::int64_t n) {
    std::vector<double> x(std::size_t(n), 0.0);
    const double seconds = double(n) / rate, top = rate / 2.0 * 0.9;
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        // The bracket is the integral of the frequency 100 + (top - 100) * t / seconds.
        // Multiplying that frequency by t directly would sweep twice as fast, hence the 2 in the
        // divisor.
        x[std::size_t(i)] = std::round(12000 * std::sin(2 * std::numbers::pi * (100 * t + (top - 100) * t * t / (2 * seconds))));
    }
    return x;
}

// The generator starts from the same seed on each call, so repeated calls give the same samples
// and a shorter signal is the beginning of a longer one. The rate is ignored; the parameter is
// there to fit signal_maker. Values up to 20000 stay within 16 bits.
std::vector<double> noise(int, std::int64_t n) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> value(-20000, 20000);
    std::vector<double> x(std::size_t(n), 0.0);
    for (double& v : x) v = value(rng);
    return x;
}

std::vector<double> silence(int, std::int64_t n) { return std::vector<double>(std::size_t(n), 0.0); }

// What the reference script prints for one file: window and shift in samples, then the
// coefficients frame after frame, coefs_per_frame to a frame, in the same layout as the sequence
// under test.
struct reference_frames {
    std::int64_t window = 0, shift = 0;
    std::vector<double> coefs;
};

// Runs the script on the file and parses its text: rate, window, shift and frame count, then all
// coefficients. The rate is read only to get past it. Since the function returns a value, its
// checks have to be the non-fatal kind.
reference_frames numpy_frames(const fs::path& wav) {
    const RunResult r = base::testing::run(wav.parent_path(), "/usr/bin/python3", {reference_script.string(), wav.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    reference_frames ref;
    // Starting from 0 matters when the script prints nothing: the frame count then stays 0, the
    // resize below is harmless and the stream check reports the failure.
    std::int64_t rate = 0, frames = 0;
    in >> rate >> ref.window >> ref.shift >> frames;
    ref.coefs.resize(std::size_t(frames) * coefs_per_frame);
    for (double& v : ref.coefs) in >> v;
    // One check covers all the reads above, because a stream that has failed once stays failed.
    EXPECT_TRUE(in) << "cannot parse the reference output of " << wav;
    return ref;
}

void expect_close(std::span<const float> got, const std::vector<double>& want) {
    // This has to be fatal, since the loop indexes both sequences by the size of the first.
    ASSERT_EQ(got.size(), want.size());
    // Five reports are enough to show a pattern; a systematic difference would otherwise print a
    // line for thousands of values.
    int reported = 0;
    for (std::size_t i = 0; i < got.size() && reported < 5; ++i) {
        // Relative 1e-3, with room for the rounding of coefficients near 0
        // to single precision.
        if (std::abs(double(got[i]) - want[i]) <= 1e-3 * std::abs(want[i]) + 1e-5) continue;
        // A NaN on either side also ends up here, because the comparison above is then false. The
        // index is turned into a frame and a coefficient counted from 1: with 12 to a frame, index
        // 29 is frame 2, c6.
        ADD_FAILURE() << "frame " << i / coefs_per_frame << " c" << i % coefs_per_frame + 1 << ": " << got[i]
                      << " instead of " << want[i];
        ++reported;
    }
}

// A recording of espeak-ng, resampled by sox: real speech with its pauses.
fs::path spoken(const ScratchDir& dir, int rate) {
    const fs::path voice = dir / "voice.wav", out = dir / ("spoken" + std::to_string(rate) + ".wav");
    // The speech is synthesised once per scratch directory, and each rate is resampled from that
    // one recording.
    if (!fs::exists(voice)) {
        const RunResult r = base::testing::run(dir.path(), "espeak-ng", {"-w", voice.string(), "turn left, then right, then go straight on"});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    const RunResult r = base::testing::run(dir.path(), "sox", {voice.string(), "-r", std::to_string(rate), out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return out;
}

// The script and read_feature_file get the same file on disk, so rounding or resampling on the way
// into it cannot cause a difference. Window and shift must match exactly, the coefficients within
// the tolerance of expect_close.
TEST(FrontEnd, AgreesWithAnIndependentComputation) {
    const ScratchDir dir("mfcc");
    const struct { const char* name; signal_maker make; } signals[] = {
        {"sine", sine}, {"chirp", chirp}, {"noise", noise}, {"silence", silence},
    };
    for (const int rate : {8000, 16000, 44100}) {
        std::vector<fs::path> files;
        for (const auto& s : signals) {
            files.push_back(dir / (s.name + std::to_string(rate) + ".wav"));
            // The extra 123 samples keep the length from being a whole number of shifts. At 8000
            // Hz there are 4123 samples: 50 frames reach sample 4120, and the last 3 belong to no
            // frame.
            write_audio(files.back(), rate, 1, s.make(rate, rate / 2 + 123));
        }
        files.push_back(spoken(dir, rate));
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            const reference_frames want = numpy_frames(file);
            const loaded_features got = read_feature_file(file);
            // Fatal, because the next lines dereference it.
            ASSERT_TRUE(got.audio);
            EXPECT_EQ(got.audio->framing.window, want.window);
            EXPECT_EQ(got.audio->framing.shift, want.shift);
            // Without a lower bound, two empty results would agree with each other and pass.
            EXPECT_GT(got.seq.frames, 40);
            EXPECT_EQ(got.seq.frames * coefs_per_frame, std::int64_t(got.seq.coefs.size()));
            expect_close(got.seq.coefs, want.coefs);
            // expect_close would let values up to 1e-5 through here. Silence must give exactly 0
            // everywhere, so no trace of the logarithm of an empty spectrum may remain.
            if (file.filename().string().starts_with("silence")) {
                EXPECT_EQ(std::count(got.seq.coefs.begin(), got.seq.coefs.end(), 0.0f),
                          std::ptrdiff_t(got.seq.coefs.size()));
            }
        }
    }
}

TEST(FrontEnd, FramesOnlyWhereTheWindowFits) {
    const ScratchDir dir("mfcc");
    // Window and shift are 25 ms and 10 ms rounded to whole samples, halves upward: 22050 Hz gives
    // 551.25 and 220.5, so 551 and 221. The period is the rounded shift in units of 100 ns, not
    // the nominal 10 ms: 221 / 22050 s is 100227 units, and 2 / 150 s is 133333.
    const struct { int rate; std::int64_t window, shift, period; } rates[] = {
        {8000, 200, 80, 100000}, {16000, 400, 160, 100000}, {22050, 551, 221, 100227}, {44100, 1103, 441, 100000},
        {150, 4, 2, 133333},
    };
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        const mfcc_framing framing = framing_for_rate(r.rate);
        EXPECT_EQ(framing.window, r.window);
        EXPECT_EQ(framing.shift, r.shift);
        EXPECT_EQ(frame_period(framing), r.period);
        // The lengths lie on both sides of each step in the frame count, which is 1 + (samples -
        // window) / shift rounded down, or 0 below one window. At 8000 Hz, 199 samples give 0
        // frames, 200 and 279 give 1, and 280 give 2. The rest at the end is dropped, not padded.
        const struct { std::int64_t samples, frames; } lengths[] = {
            {0, 0}, {r.window - 1, 0}, {r.window, 1}, {r.window + r.shift - 1, 1}, {r.window + r.shift, 2},
        };
        for (const auto& l : lengths) {
            const fs::path file = dir / "edge.wav";
            write_audio(file, r.rate, 1, noise(r.rate, l.samples));
            const loaded_features got = read_feature_file(file);
            EXPECT_EQ(got.seq.frames, l.frames) << l.samples << " samples";
            // The period follows from the rate alone, so it must be right even for a file that
            // yields no frame.
            EXPECT_EQ(got.seq.samp_period, r.period);
        }
    }
}

TEST(FrontEnd, FormatsChannelsAndLongFilesGiveTheFramesOfTheMonoSignal) {
    const ScratchDir dir("mfcc");
    const int rate = 16000;
    // Longer than the reader's blocks, so that frames straddle them.
    const std::vector<double> mono = chirp(rate, 3 * 65536 + 777);
    // The expected frames come straight from the samples in memory, with no file involved. Each
    // file below must reproduce them bit for bit.
    const frame_values want = mfcc_frames(mono, rate);
    std::vector<double> stereo;  // averages to the mono signal
    for (const double v : mono) {
        // The offsets cancel exactly in the average, while neither channel alone equals the mono
        // signal. With the chirp's amplitude of 12000 the sums stay within 13000 and fit 16 bits.
        stereo.push_back(v + 1000);
        stereo.push_back(v - 1000);
    }
    const struct { const char* name; int channels; const std::vector<double>& samples; int format; } cases[] = {
        {"mono.wav", 1, mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"stereo.wav", 2, stereo, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"float.wav", 1, mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"24bit.flac", 1, mono, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"mono.aiff", 1, mono, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_audio(dir / c.name, rate, c.channels, c.samples, c.format);
        const loaded_features got = read_feature_file((dir / c.name).string());
        ASSERT_TRUE(got.audio);
        EXPECT_EQ(got.audio->channels, c.channels);
        // Exact equality, not expect_close: the formats hold the samples without loss, so any
        // difference comes from reading, mixing or framing.
        EXPECT_EQ(got.seq.coefs, want);
    }
}

// A folder with speech and six templates from espeak-ng, as audio and as
// the HTK parameter files --features makes of them.
struct audio_folder {
    ScratchDir dir{"korvid-audio"};
    // The order must match the words in the constructor, which are paired with these names by
    // index.
    std::vector<std::string> names = {"speech", "left_real", "left_real2", "right_real", "right_real2", "straight_real", "straight_real2"};

    audio_folder() {
        const char* words[] = {"go left now, then right, and straight on, then left again", "left", "left",
                               "right", "right", "straight", "straight"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Odd and even entries get different voices, so the two templates of a word are not
            // identical: left_real is spoken by en, left_real2 by en-us.
            const std::string voice = i % 2 ? "en" : "en-us";
            EXPECT_EQ(base::testing::run(dir.path(), "espeak-ng", {"-v", voice, "-w", names[i] + ".wav", words[i]}).status, 0);
        }
    }
    // Running inside the folder lets tests pass bare file names and compare messages that contain
    // them.
    RunResult run(const std::vector<std::string>& args) const { return base::testing::run(dir.path(), korvid, args); }
    std::string read(const std::string& name) const { return read_file(dir / name); }
};

TEST(KorvidAudio, FeaturesFileReadsBackAsTheAudioFrames) {
    const audio_folder f;
    const RunResult r = f.run({"--features", "speech.wav", "speech.mfc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const feature_seq from_file = read_htk_file((f.dir / "speech.mfc").string());
    const loaded_features from_audio = read_feature_file((f.dir / "speech.wav").string());
    // Exact equality holds because the parameter file stores the coefficients as 32-bit floats,
    // the type they already have in memory.
    EXPECT_EQ(from_file.coefs, from_audio.seq.coefs);
    EXPECT_EQ(from_file.frames, from_audio.seq.frames);
    // espeak-ng speaks at 22050 Hz: a shift of 221 samples, 100227 units.
    const std::string bytes = f.read("speech.mfc");
    const htk_header h{from_file.frames, 100227, 48, 6};
    // Comparing the raw header bytes pins the format on disk, which reading back alone would not:
    // a mistake shared by reader and writer would cancel out.
    EXPECT_EQ(bytes.substr(0, htk_header_bytes), htk_bytes(h, {}));
    // Piped audio, read whole, gives the same file.
    const RunResult piped = base::testing::run_shell(f.dir.path(), "cat speech.wav | " + base::testing::shell_quote(korvid) + " --features - -");
    // The status of a pipeline is that of its last command, here korvid.
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, bytes);
}

TEST(KorvidAudio, SpotsInAudioAsInItsFeaturesAtTheTrueFramePeriod) {
    const audio_folder f;
    for (const std::string& n : f.names) ASSERT_EQ(f.run({"--features", n + ".wav", n + ".mfc"}).status, 0);
    // Thresholds for the window sums of espeak-ng's voices, so that there is something to compare.
    const std::vector<std::string> thresholds = {"--quiet", "--threshold", "LEFT=14000", "--threshold", "RIGHT=10000",
                                                 "--threshold", "STRAIGHT=15000"};
    // Puts the shared options in front of the given arguments, so that all the runs compared here
    // use the same thresholds.
    auto args = [&](std::vector<std::string> a) {
        a.insert(a.begin(), thresholds.begin(), thresholds.end());
        return a;
    };
    const RunResult htk = f.run(args({"--frame-period", "100227", "speech.mfc", "from_htk"}));
    ASSERT_EQ(htk.status, 0) << htk.err;
    // An empty result would make the comparisons below pass without showing anything.
    ASSERT_NE(f.read("from_htk"), "");
    // Piped, the HTK reader goes on from the header that told the kinds apart.
    std::string piped_command = "cat speech.mfc | " + base::testing::shell_quote(korvid);
    for (const std::string& a : args({"--frame-period", "100227", "-", "-"})) {
        piped_command += ' ';
        piped_command += base::testing::shell_quote(a);
    }
    const RunResult piped = base::testing::run_shell(f.dir.path(), piped_command);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, f.read("from_htk"));
    // No --frame-period here: the period has to come from the audio's own rate and lead to the
    // same result as the 100227 given above.
    const RunResult audio = f.run(args({"speech.wav", "from_audio"}));
    ASSERT_EQ(audio.status, 0) << audio.err;
    EXPECT_EQ(f.read("from_audio"), f.read("from_htk"));
    EXPECT_EQ(audio.err, htk.err);  // a run open at the end, at the same time
    // Audio templates, by content: the same files renamed to .mfc.
    for (const std::string& n : f.names) fs::rename(f.dir / (n + ".wav"), f.dir / (n + ".mfc"));
    // The renames replaced the parameter files made at the start, so each .mfc name now holds
    // audio. The run can only match if the kind is told from the content and not from the
    // extension.
    const RunResult renamed = f.run(args({"speech.mfc", "from_renamed"}));
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(f.read("from_renamed"), f.read("from_htk"));
}

TEST(KorvidAudio, RefusalsNameTheFile) {
    const audio_folder f;
    // In the usual WAV layout the format chunk ends at byte 36, so 30 bytes break off inside it.
    base::testing::write_file(f.dir / "cut.wav", f.read("speech.wav").substr(0, 30));
    // One below the lowest accepted rate; FramesOnlyWhereTheWindowFits covers 150 Hz itself.
    write_audio(f.dir / "low.wav", 149, 1, noise(149, 1000));
    std::vector<double> not_finite = noise(16000, 1000);
    not_finite[700] = std::nan("");
    // Only a float format can carry the NaN into the file. The message expected below counts
    // samples from 0, so it names 700.
    write_audio(f.dir / "nan.wav", 16000, 1, not_finite, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Stands for an earlier result. It must survive each refused run, including those that name it
    // as their output.
    base::testing::write_file(f.dir / "result", "kept\n");
    ASSERT_EQ(f.run({"--features", "left_real.wav", "left.mfc"}).status, 0);
    // Status 1 stands for files that are refused, 2 for a wrong command line. The message is the
    // beginning of what is expected on standard error, so some entries stop before a part that may
    // vary.
    const struct { const char* name; std::vector<std::string> args; int status; std::string message; } cases[] = {
        {"cut audio as speech", {"cut.wav", "result"}, 1, "korvid: cut.wav: cannot read it as audio: "},
        {"cut audio as features", {"--features", "cut.wav", "out.mfc"}, 1, "korvid: cut.wav: cannot read it as audio: "},
        {"rate too low", {"--features", "low.wav", "out.mfc"}, 1,
         "korvid: low.wav: sample rate 149 Hz is too low for 25 ms frames every 10 ms (at least 150 Hz is needed)\n"},
        {"a sample that is no number", {"nan.wav", "result"}, 1, "korvid: nan.wav: sample 700 is not a finite number\n"},
        {"features of features", {"--features", "left.mfc", "out.mfc"}, 1,
         "korvid: left.mfc: an HTK parameter file already; --features needs audio\n"},
        {"features over the audio", {"--features", "speech.wav", "speech.wav"}, 1,
         "korvid: output speech.wav is the audio file speech.wav; nothing written\n"},
        {"features over other audio", {"--features", "speech.wav", "left_real.wav"}, 1,
         "korvid: output left_real.wav is an audio file; arguments swapped?"},
        {"result over audio", {"speech.wav", "left_real2.wav"}, 1,
         "korvid: result file left_real2.wav is an audio file; arguments swapped?"},
        {"features without output", {"--features", "speech.wav"}, 2, "korvid: --features needs one output file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the run, because some cases name these recordings as the output.
        const std::string speech = f.read("speech.wav"), left2 = f.read("left_real2.wav");
        const RunResult r = f.run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        // No case may leave an output file behind, not even a partial one.
        EXPECT_FALSE(fs::exists(f.dir / "out.mfc"));
        EXPECT_EQ(f.read("result"), "kept\n");
        EXPECT_EQ(f.read("speech.wav"), speech);
        EXPECT_EQ(f.read("left_real2.wav"), left2);
    }
}

// Real recordings of spoken digits at 8 kHz, read where they are.
const fs::path spoken_digits = SPOKEN_DIGITS_DIR;

// The mean L1 distance of frame f of `a` to frame f of `b`, over the frames both have.
double mean_distance(const feature_seq& a, const feature_seq& b) {
    const std::int32_t frames = std::min(a.frames, b.frames);
    double sum = 0;
    for (std::int32_t f = 0; f < frames; ++f)
        for (int k = 0; k < coefs_per_frame; ++k) sum += std::abs(double(a.frame(f)[k]) - double(b.frame(f)[k]));
    // The sum runs over all coefficients but is divided by frames only: two frames whose
    // differences add up to 6 and 2 give 4. Without a common frame the result is NaN, and each
    // comparison made with it fails.
    return sum / frames;
}

TEST(FrontEnd, AudioOfTwoRatesSharesOneBand) {
    if (!fs::exists(spoken_digits)) GTEST_SKIP() << spoken_digits << " is missing";
    // A take at 8 kHz and the same take resampled to 16 kHz: analysed up to
    // 4 kHz, the copy's cepstra differ from the original's by less than a
    // tenth of what separates the two takes of one word, frame by frame,
    // while the copy's own band (up to 8 kHz) puts it further from the
    // original than the other take is.
    const ScratchDir dir("korvid-rates");
    const std::string original = (spoken_digits / "3_jackson_7.wav").string();
    const std::string other_take = (spoken_digits / "3_jackson_8.wav").string();
    const std::string copy = (dir / "copy16.wav").string();
    // The -R option makes sox use repeatable random numbers, so the copy is the same on each run.
    ASSERT_EQ(base::testing::run(dir.path(), "sox", {"-R", original, "-r", "16000", copy}).status, 0);
    const feature_seq at8 = read_feature_file(original).seq;
    // The last argument is the upper edge of the analysed band in Hz. 4000 is the whole band of
    // the 8 kHz original.
    const feature_seq shared = read_feature_file(copy, nullptr, 4000).seq;
    const feature_seq own = read_feature_file(copy).seq;
    const feature_seq other = read_feature_file(other_take).seq;
    // Frames can be compared by index because window and shift grow with the rate: 200 and 80
    // samples at 8 kHz cover the same time as 400 and 160 at 16 kHz.
    ASSERT_EQ(shared.frames, at8.frames);
    // Limiting the band must change the values only, not the framing.
    ASSERT_EQ(own.coefs.size(), shared.coefs.size());
    const double mixed = mean_distance(shared, at8), unmatched = mean_distance(own, at8),
                 takes = mean_distance(other, at8);
    EXPECT_LT(mixed, 0.1 * takes);
    EXPECT_GT(unmatched, takes);
    // One rate: the band is half the rate, as always.
    EXPECT_EQ(read_feature_file(original, nullptr, 4000).seq.coefs, at8.coefs);
    // Naming half the file's own rate must give the same values, bit for bit, as leaving the limit
    // out.
    EXPECT_EQ(read_feature_file(copy, nullptr, 8000).seq.coefs, own.coefs);
}

TEST(KorvidAudio, InputsThatLieOrDifferAreReported) {
    const audio_folder f;
    // 16000 samples promised, 5000 there; a rate of 100 MHz in a 10 kB file.
    write_audio(f.dir / "whole.wav", 16000, 1, noise(16000, 16000));
    const std::string whole = f.read("whole.wav");
    // Keeps the 44-byte header and 5000 samples of 2 bytes each, while the header still announces
    // 16000.
    base::testing::write_file(f.dir / "cut.wav", whole.substr(0, 44 + 2 * 5000));
    std::string fast = whole.substr(0, 10000);
    // In the WAV header, byte 24 starts the sample rate and byte 28 the bytes per second, both
    // stored lowest byte first. They are changed together to stay consistent: 100000000 samples of
    // 2 bytes make 200000000.
    for (const auto& [at, value] : {std::pair{24, 100000000u}, std::pair{28, 200000000u}})
        for (int i = 0; i < 4; ++i) fast[std::size_t(at + i)] = char((value >> (8 * i)) & 0xff);
    base::testing::write_file(f.dir / "fast.wav", fast);
    // An HTK file whose frame 7 holds a NaN.
    ASSERT_EQ(f.run({"--features", "speech.wav", "speech.mfc"}).status, 0);
    feature_seq with_nan = read_htk_file((f.dir / "speech.mfc").string());
    // Index 87 is the fourth coefficient of frame 7, with 12 to a frame and frames counted from 0,
    // as in the warning.
    with_nan.coefs[7 * 12 + 3] = std::nanf("");
    write_htk_file(f.dir / "nan.mfc", htk_header{with_nan.frames, 100227, 48, 6}, with_nan.coefs);
    // The speech at 8 kHz against templates at 22050 Hz.
    ASSERT_EQ(base::testing::run(f.dir.path(), "sox", {"speech.wav", "-r", "8000", "speech8.wav"}).status, 0);

    // Each line holds a word, its threshold and its template files. Naming the .wav files fixes
    // which templates take part and in which order the warning lists them.
    base::testing::write_file(f.dir / "words.txt",
                              "LEFT 14000 left_real.wav left_real2.wav\nRIGHT 10000 right_real.wav right_real2.wav\n"
                              "STRAIGHT 15000 straight_real.wav straight_real2.wav\n");
    const std::vector<std::string> thresholds = {"--vocabulary", "words.txt", "--quiet"};
    // Status 0 goes with a warning after which the work is still done, status 1 with a refusal.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;  // its start
    } cases[] = {
        {"audio shorter than its header", {"--features", "cut.wav", "cut.mfc"}, 0,
         "korvid: warning: cut.wav: holds 5000 samples of the 16000 its header announces; the audio ends there\n"},
        {"a rate absurd for the file's size", {"--features", "fast.wav", "fast.mfc"}, 1,
         "korvid: fast.wav: sample rate 100000000 Hz is implausible for 10000 bytes of audio: one 25 ms frame "
         "would take 198 MB\n"},
        {"NaN in an HTK file", {"nan.mfc", "result", "--frame-period", "100227"}, 0,
         "korvid: warning: nan.mfc: frame 7 is the first to hold a value that is not a number (NaN); windows over "
         "such frames may go undetected\n"},
        {"different sample rates", {"speech8.wav", "result"}, 0,
         "korvid: warning: the audio files have different sample rates (8000 Hz: speech8.wav; 22050 Hz: "
         "left_real.wav left_real2.wav right_real.wav right_real2.wav straight_real.wav straight_real2.wav); all "
         "are analysed from 0 to 4000 Hz, half the lowest rate\n"},
        {"one rate: no warning", {"speech.wav", "result"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Only spotting runs take the vocabulary; the --features runs keep their arguments as they
        // are.
        if (args[0] != "--features") args.insert(args.end(), thresholds.begin(), thresholds.end());
        const RunResult r = f.run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty expectation does not demand silence, since a spotting run may report other
        // things, such as a run open at the end. It only rules out the warning about rates.
        if (c.err.empty()) EXPECT_EQ(r.err.find("sample rates"), std::string::npos) << r.err;
        else EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
    // The refusal has to come before any output is created.
    EXPECT_FALSE(fs::exists(f.dir / "fast.mfc"));
}

}  // namespace
}  // namespace spotter
