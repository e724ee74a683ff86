/*
 * Checks the reading of HTK parameter files from bytes in memory and from disk: number conversion,
 * frame layout, names of parameter kinds, warnings and refusals. Most inputs are built by the
 * project's own writer, htk_bytes, and then cut, extended or overwritten, so the conversions are
 * checked separately against bytes written by hand. The byte reader carries the detailed cases,
 * and one test then holds the file reader to the same values and warnings. Damage falls into two
 * classes: what can still be used is read with a warning, the rest throws.
 */
#include "spotter/htk_file.h"
#include "spotter/htk_write.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace spotter {
namespace {

// The base kind sits in the low six bits and the qualifiers are single bits above it, so a kind is
// built by or-ing them together.
constexpr std::uint16_t mfcc = 6, has_e = 0x40, has_d = 0x100, has_a = 0x200, has_0 = 0x2000;

// The defaults describe plain frames of 12 four-byte values, 48 bytes. The period stays as
// htk_header initialises it.
htk_header header_of(std::int32_t samples, std::uint16_t samp_size = 48, std::uint16_t kind = mfcc) {
    htk_header h;
    h.samples = samples;
    h.samp_size = samp_size;
    h.parm_kind = kind;
    return h;
}

// The 12 header bytes alone. It announces `frames` without holding any, so a test can append as
// much or as little data as it wants.
std::string header(std::int32_t frames, std::uint16_t samp_size = 48) {
    return htk_bytes(header_of(frames, samp_size), {});
}

// The four file bytes of one value, got by writing it behind a header and cutting those 12 bytes
// off.
std::string be_float(float f) { return htk_bytes(header_of(0), std::span<const float>(&f, 1)).substr(12); }

// The values 1 to n, so each tells its own position: at twelve a frame, frame 1 starts with 13.
frame_values counting(int n) {
    frame_values v(n);
    for (int i = 0; i < n; ++i) v[i] = float(i + 1);
    return v;
}

// The message of the htk_error that reading `bytes` throws, or "" if none.
std::string refusal(const std::string& bytes) {
    try {
        // The expected messages start with this made-up name.
        read_htk_bytes(bytes, "bad.mfc");
    } catch (const htk_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Bytes written by hand, independent of htk_bytes: ff ff ff fe is -2 in two's complement, and 3f
// 80 00 00 and c0 00 00 00 are the IEEE single floats 1 and -2.
TEST(HtkConversions, BigEndianBytesGiveIntsAndFloats) {
    const unsigned char five[] = {0x00, 0x00, 0x00, 0x05};
    const unsigned char minus_two_int[] = {0xff, 0xff, 0xff, 0xfe};
    const unsigned char one[] = {0x3f, 0x80, 0x00, 0x00};
    const unsigned char minus_two[] = {0xc0, 0x00, 0x00, 0x00};
    EXPECT_EQ(be32_to_int(five), 5);
    EXPECT_EQ(be32_to_int(minus_two_int), -2);
    EXPECT_EQ(be32_to_float(one), 1.0f);
    EXPECT_EQ(be32_to_float(minus_two), -2.0f);
}

TEST(HtkReader, FramesInFileOrderWhateverThePeriodAndKind) {
    const frame_values values = counting(24);
    // Two frames of twelve, followed by bytes the header does not count; they must add neither
    // frames nor warnings.
    std::string bytes = htk_bytes(values) + "trailing bytes are never read";
    std::vector<std::string> warnings;
    const feature_seq seq = read_htk_bytes(bytes, "two.mfc", &warnings);
    EXPECT_EQ(seq.frames, 2);
    EXPECT_EQ(seq.coefs, values);
    EXPECT_EQ(seq.frame(1)[0], 13.0f);
    EXPECT_EQ(seq.samp_period, 100000);
    EXPECT_TRUE(warnings.empty());

    // Period and kind are overwritten while the frame count (bytes 0 to 3) and sampSize (bytes 8
    // and 9) stay, because those two alone decide where the frames lie.
    for (int i = 4; i < 8; ++i) bytes[i] = char(0xa5);  // sampPeriod
    bytes[10] = char(0x12);                             // parmKind
    bytes[11] = char(0x34);
    const feature_seq odd = read_htk_bytes(bytes, "two.mfc");
    EXPECT_EQ(odd.coefs, values);
    // The period is handed on as it stands in the file, even when it is negative as here.
    EXPECT_EQ(odd.samp_period, std::int32_t(0xa5a5a5a5));
}

TEST(HtkReader, UsesTheFirstTwelveValuesOfFramesSampSizeApart) {
    struct Case { int values; std::uint16_t kind; } cases[] = {
        {12, mfcc}, {13, mfcc | has_0}, {13, mfcc | has_e}, {36, mfcc | has_d | has_a}, {39, mfcc | has_0 | has_d | has_a},
    };
    for (const auto& c : cases) {
        // This numbering exposes a wrong stride: with 13 values a frame, a reader stepping by 12
        // would find 12 instead of 100 at the start of frame 1.
        std::vector<float> values;  // frame f, value k: f * 100 + k
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < c.values; ++k) values.push_back(float(f * 100 + k));
        std::vector<std::string> warnings;
        const auto bytes = htk_bytes(header_of(3, std::uint16_t(4 * c.values), c.kind), values);
        const feature_seq seq = read_htk_bytes(bytes, "wide.mfc", &warnings);
        ASSERT_EQ(seq.frames, 3) << c.values;
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < 12; ++k) EXPECT_EQ(seq.frame(f)[k], float(f * 100 + k)) << c.values << " values";
        EXPECT_TRUE(warnings.empty()) << c.values;
    }
}

TEST(HtkReader, NamesParameterKindsAsHtkSpellsThem) {
    // Qualifiers come out in a fixed order that is not that of their bits: N (0x0080) follows D
    // (0x0100). A base kind without a name is given by number, as 0x3f is 63.
    struct Case { std::uint16_t kind; const char* name; } cases[] = {
        {mfcc, "MFCC"},
        {mfcc | has_0 | has_d | has_a, "MFCC_0_D_A"},
        {mfcc | has_e | has_d | has_a, "MFCC_E_D_A"},
        {mfcc | has_d | has_a | 0x0080 | 0x0800, "MFCC_D_N_A_Z"},
        {0, "WAVEFORM"},
        {9 | 0x0400 | 0x1000, "USER_C_K"},
        {0x3f, "kind 63"},
    };
    for (const auto& c : cases) EXPECT_EQ(htk_kind_name(c.kind), c.name);
}

TEST(HtkReader, FileCutInsideFrameThreeIsZeroFilledWithWarning) {
    // Frames 0..2 whole would be 36 values; stop after 30 values and two
    // bytes of the 31st (1.5f = 3F C0 00 00 keeps its leading 3F C0).
    const std::string bytes = header(5) + htk_bytes(counting(30)).substr(12) + be_float(1.5f).substr(0, 2);
    std::vector<std::string> warnings;
    const feature_seq seq = read_htk_bytes(bytes, "cut.mfc", &warnings);
    ASSERT_EQ(seq.frames, 5);
    // All five announced frames are there, 5 * 12 values, although the data ended early.
    ASSERT_EQ(seq.coefs.size(), 60u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(seq.coefs[i], float(i + 1));
    // The two bytes cut off 1.5f were zeros, so filling the gap with zeros restores the value
    // exactly. It shows that the bytes present of a broken value are kept.
    EXPECT_EQ(seq.coefs[30], 1.5f);
    for (int i = 31; i < 60; ++i) EXPECT_EQ(seq.coefs[i], 0.0f) << i;
    ASSERT_EQ(warnings.size(), 1u);
    // 30 values are two and a half frames, and the count in the warning takes whole ones.
    EXPECT_EQ(warnings[0], "cut.mfc: holds 2 whole frames of the 5 its header announces; the missing values read as 0");
}

TEST(HtkReader, RefusesWhatCannotBeParameterFrames) {
    // One over the limit: with ten frames in the file, htk_max_missing_frames + 1 are missing. The
    // row with sampSize 156 also lacks one byte of an eleventh frame, which must still count as
    // ten.
    const std::int32_t absurd = std::int32_t(htk_max_missing_frames + 11);
    struct Case { std::string bytes; const char* reason; } cases[] = {
        {"", "bad.mfc: 0 bytes, shorter than the 12-byte header of an HTK parameter file"},
        {std::string("\0\0\1", 3), "bad.mfc: 3 bytes, shorter"},
        {std::string(11, '\0'), "bad.mfc: 11 bytes, shorter"},
        {std::string(4096, '\0'), "bad.mfc: parameter kind WAVEFORM with sampSize 0: korvid needs frames of at least 12"},
        {htk_bytes(header_of(1, 24, mfcc | 0x0400), std::vector<float>(6)), "parameter kind MFCC_C with sampSize 24"},
        {htk_bytes(header_of(1, 78, mfcc | has_0 | has_d | has_a), std::vector<float>(20)),
         "parameter kind MFCC_0_D_A with sampSize 78"},
        {header(-1), "bad.mfc: negative frame count -1"},
        {header(std::numeric_limits<std::int32_t>::min()), "negative frame count"},
        {header(std::numeric_limits<std::int32_t>::max()), "frames of 48 bytes but the file holds only 0"},
        {header(absurd) + std::string(10 * 48, '\0'), "holds only 10"},
        {header(absurd, 156) + std::string(10 * 156 + 155, '\0'), "holds only 10"},
        {"3500000 LEFT\n", "(it looks like a text file, not an HTK parameter file)"},
    };
    for (const auto& c : cases) {
        const std::string message = refusal(c.bytes);
        // An input that is accepted gives an empty message, in which no reason is found, so it
        // fails here too.
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.reason << "\ngot: " << message;
    }
    // Right at the limit the file is still read, zero-filled.
    const std::int32_t limit = std::int32_t(htk_max_missing_frames + 10);
    // Ten frames are present and exactly htk_max_missing_frames are missing, the largest gap still
    // filled.
    EXPECT_EQ(read_htk_bytes(header(limit) + std::string(10 * 48, '\0'), "edge.mfc").frames, limit);
}

TEST(HtkReader, CompressedKindIsReadWithAWarning) {
    std::vector<std::string> warnings;
    // The frame size is valid, so the compression bit 0x0400 alone brings a warning and not a
    // refusal.
    read_htk_bytes(htk_bytes(header_of(1, 48, mfcc | has_d | has_a | 0x0400), counting(12)), "c.mfc", &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("c.mfc: parameter kind MFCC_D_A_C holds compressed"), std::string::npos);
}

TEST(HtkReader, FileReaderAgreesWithTheByteReaderAndNamesFailures) {
    base::testing::ScratchDir dir("htk");
    // Whole, cut inside a frame, wide frames, and bytes past the promised frames.
    const std::string samples[] = {
        htk_bytes(counting(36)),
        header(5) + htk_bytes(counting(30)).substr(12) + be_float(1.5f).substr(0, 2),
        htk_bytes(header_of(2, 156, mfcc | has_0 | has_d | has_a), counting(78)),
        htk_bytes(counting(24)) + std::string(5000, 'x'),
    };
    // One file is rewritten for each sample, so nothing of a longer predecessor may remain.
    for (const std::string& bytes : samples) {
        base::testing::write_file(dir / "a.mfc", bytes);
        std::vector<std::string> from_file, from_bytes;
        const feature_seq seq = read_htk_file((dir / "a.mfc").string(), &from_file);
        // The byte reader gets the file's path as its name, because warnings quote the name and
        // the two lists are compared as they are.
        EXPECT_EQ(seq.coefs, read_htk_bytes(bytes, (dir / "a.mfc").string(), &from_bytes).coefs);
        EXPECT_EQ(seq.frames, read_htk_bytes(bytes, "x").frames);
        EXPECT_EQ(from_file, from_bytes);
    }
    // The reason from the operating system has to reach the message, for a missing file as for a
    // folder given in place of a file.
    struct Case { std::string path, reason; } cases[] = {
        {(dir / "missing.mfc").string(), "cannot open " + (dir / "missing.mfc").string() + ": No such file"},
        {dir.path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            read_htk_file(c.path);
            ADD_FAILURE() << c.path << " accepted";
        } catch (const base::file_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(HtkReader, RecognisesParameterFilesForTheResultCheck) {
    const std::string wide = htk_bytes(header_of(2, 156, mfcc | has_0 | has_d | has_a), counting(78));
    EXPECT_TRUE(looks_like_htk_file(wide, std::int64_t(wide.size())));
    // A bare header that announces no frames still counts as a parameter file.
    EXPECT_TRUE(looks_like_htk_file(header(0), 12));
    // The last two have a full header's length but fail on its fields, a negative frame count and
    // all zeros.
    for (const std::string& text : {std::string(""), std::string("3500000 LEFT\n500000 RIGHT\n"), header(-3),
                                    std::string(12, '\0')})
        EXPECT_FALSE(looks_like_htk_file(text, std::int64_t(text.size()))) << text;
}

}  // namespace spotter
