#include "spotter/htk_file.h"
#include "spotter/htk_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace {

std::string header(std::int32_t frames, std::uint16_t samp_size = 48) { return htk_bytes({}, frames, samp_size); }

std::string be_float(float f) {
    std::string s;
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    append_be32(s, u);
    return s;
}

std::vector<float> counting(int n) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = float(i + 1);
    return v;
}

}  // namespace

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

TEST(HtkReader, FramesInFileOrderAndHeaderFieldsIgnored) {
    const std::vector<float> values = counting(24);
    std::string bytes = htk_bytes(values, 2) + "trailing bytes are never read";
    std::vector<std::string> warnings;
    const feature_seq seq = read_htk_bytes(bytes, "two.mfc", &warnings);
    EXPECT_EQ(seq.frames, 2);
    EXPECT_EQ(seq.coefs, values);
    EXPECT_EQ(seq.frame(1)[0], 13.0f);
    EXPECT_TRUE(warnings.empty());

    for (int i = 4; i < 8; ++i) bytes[i] = char(0xa5);  // sampPeriod
    bytes[10] = char(0x12);                             // parmKind
    bytes[11] = char(0x34);
    EXPECT_EQ(read_htk_bytes(bytes, "two.mfc").coefs, values);
}

TEST(HtkReader, FileCutInsideFrameThreeIsZeroFilledWithWarning) {
    // Frames 0..2 whole would be 36 values; stop after 30 values and two
    // bytes of the 31st (1.5f = 3F C0 00 00 keeps its leading 3F C0).
    std::string bytes = header(5) + htk_bytes(counting(30), 0).substr(12) + be_float(1.5f).substr(0, 2);
    std::vector<std::string> warnings;
    const feature_seq seq = read_htk_bytes(bytes, "cut.mfc", &warnings);
    ASSERT_EQ(seq.frames, 5);
    ASSERT_EQ(seq.coefs.size(), 60u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(seq.coefs[i], float(i + 1));
    EXPECT_EQ(seq.coefs[30], 1.5f);
    for (int i = 31; i < 60; ++i) EXPECT_EQ(seq.coefs[i], 0.0f) << i;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cut.mfc"), std::string::npos);
}

TEST(HtkReader, ShortHeaderReadsWithZeroBytes) {
    std::vector<std::string> warnings;
    // 00 00 01 completed with a zero byte is 256 frames, all zeros.
    const feature_seq seq = read_htk_bytes(std::string("\0\0\1", 3), "stub.mfc", &warnings);
    EXPECT_EQ(seq.frames, 256);
    EXPECT_EQ(seq.coefs, std::vector<float>(256 * 12, 0.0f));
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(read_htk_bytes("", "empty.mfc").frames, 0);
}

TEST(HtkReader, OtherSampSizeIsSplitTwelveValuesAFrameWithWarning) {
    const std::vector<float> values = counting(26);  // two frames of 13
    std::vector<std::string> warnings;
    const feature_seq seq = read_htk_bytes(htk_bytes(values, 2, 52), "wide.mfc", &warnings);
    EXPECT_EQ(seq.frame(1)[0], 13.0f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("sampSize is 52"), std::string::npos);
}

TEST(HtkReader, RefusesNegativeAndAbsurdFrameCounts) {
    const std::int32_t absurd = std::int32_t(htk_max_missing_frames + 11);
    struct Case { std::string bytes; const char* reason; } cases[] = {
        {header(-1), "negative"},
        {header(std::numeric_limits<std::int32_t>::min()), "negative"},
        {header(std::numeric_limits<std::int32_t>::max()), "holds only 0"},
        {header(absurd) + std::string(10 * 48, '\0'), "holds only 10"},
    };
    for (const auto& c : cases) {
        try {
            read_htk_bytes(c.bytes, "bad.mfc");
            ADD_FAILURE() << "accepted " << c.reason;
        } catch (const htk_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.mfc"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Right at the limit the file is still read, zero-filled.
    const std::int32_t limit = std::int32_t(htk_max_missing_frames + 10);
    EXPECT_EQ(read_htk_bytes(header(limit) + std::string(10 * 48, '\0'), "edge.mfc").frames, limit);
}

TEST(HtkReader, PathOverloadReadsFileAndNamesMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("htk_reader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.mfc").string();
    write_htk(path, counting(12));
    EXPECT_EQ(read_htk_file(path).coefs, counting(12));
    try {
        read_htk_file((dir / "missing.mfc").string());
        ADD_FAILURE() << "missing file accepted";
    } catch (const htk_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.mfc"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos);
    }
    EXPECT_THROW(read_htk_file(dir.string()), htk_error);
    std::filesystem::remove_all(dir);
}
