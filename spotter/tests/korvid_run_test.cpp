// Runs the korvid program itself in a scratch folder.
#include "spotter/htk_write.h"
#include "spotter/templates.h"

#include "literal_spotter.h"
#include "planted_speech.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class KorvidRun : public ::testing::Test {
public:
    fs::path dir;
    spotting_set set;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("korvid_run_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        set = planted_set(2, {12, 9, 15, 10, 14, 11}, 800, 32.0f);
        write_set(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write_set(const fs::path& where) {
        write_htk((where / "speech.mfc").string(), set.speech.coefs);
        for (std::size_t k = 0; k < template_files.size(); ++k)
            write_htk((where / template_files[k]).string(), set.templates[k].coefs);
    }

    struct outcome { int status; std::string out, err; };

    outcome run(const std::string& args) {
        const std::string cmd = "cd '" + dir.string() + "' && '" KORVID_PATH "' " + args + " >stdout 2>stderr";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"), slurp(dir / "stderr")};
    }

    void write_bytes(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST_F(KorvidRun, WritesWhatTheLiteralSpotterFindsForAnyThreadCount) {
    const std::string expected = literal::spot(set.speech, set.templates);
    ASSERT_FALSE(expected.empty());
    for (const char* threads : {"", "--threads 1", "--threads 3"}) {
        const auto r = run(threads);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(slurp(dir / "result"), expected) << threads;
    }
}

TEST_F(KorvidRun, NamedFilesAndTemplateFolder) {
    fs::create_directories(dir / "t");
    write_set(dir / "t");
    fs::rename(dir / "t" / "speech.mfc", dir / "other.mfc");
    for (const char* name : template_files) fs::remove(dir / name);
    const auto r = run("--templates t other.mfc out.txt ignored-extra");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "out.txt"), literal::spot(set.speech, set.templates));
}

TEST_F(KorvidRun, TemplatesLongerThan199Frames) {
    set = planted_set(4, {30, 205, 12, 9, 20, 16}, 700, 32.0f);
    write_set(dir);
    const auto r = run("");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "result"), literal::spot(set.speech, set.templates));
}

TEST_F(KorvidRun, BadInputFailsAndKeepsTheOldResult) {
    struct Case { const char* name; std::function<void(KorvidRun&)> spoil; const char* message; } cases[] = {
        {"missing speech", [](KorvidRun& t) { fs::remove(t.dir / "speech.mfc"); },
         "cannot open speech.mfc: No such file or directory"},
        {"missing template", [](KorvidRun& t) { fs::remove(t.dir / "right_real2.mfc"); },
         "cannot open right_real2.mfc"},
        {"two-frame template",
         [](KorvidRun& t) { write_htk((t.dir / "straight_real.mfc").string(), std::vector<float>(24, 1.0f)); },
         "straight_real.mfc: template has 2 frames"},
        {"absurd frame count", [](KorvidRun& t) { t.write_bytes("speech.mfc", htk_bytes({}, 2000000000)); },
         "speech.mfc: header announces 2000000000 frames"},
        {"negative frame count", [](KorvidRun& t) { t.write_bytes("left_real.mfc", htk_bytes({}, -5)); },
         "left_real.mfc: negative frame count"},
    };
    for (const auto& c : cases) {
        SetUp();
        std::ofstream(dir / "result") << "kept\n";
        c.spoil(*this);
        const auto r = run("");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(slurp(dir / "result"), "kept\n") << c.name;
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string().front(), '.') << c.name << ": stray temporary " << entry.path();
    }
    SetUp();
    fs::remove(dir / "speech.mfc");
    run("");
    EXPECT_FALSE(fs::exists(dir / "result")) << "result created for a failed run";
}

TEST_F(KorvidRun, ShortOrOddFilesAreReadWithWarnings) {
    // A speech file cut after 500 of its 800 frames, and a template with sampSize 52.
    std::string speech = htk_bytes(set.speech.coefs, set.speech.frames);
    speech.resize(12 + 500 * 48 + 7);
    write_bytes("speech.mfc", speech);
    write_bytes("left_real2.mfc", htk_bytes(set.templates[1].coefs, set.templates[1].frames, 52));
    const auto r = run("");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning: speech.mfc: holds 500 whole frames of the 800"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("warning: left_real2.mfc: sampSize is 52"), std::string::npos) << r.err;

    feature_seq cut = set.speech;
    std::fill(cut.coefs.begin() + 500 * 12 + 1, cut.coefs.end(), 0.0f);
    cut.coefs[500 * 12] = read_htk_bytes(speech, "x").coefs[500 * 12];
    EXPECT_EQ(slurp(dir / "result"), literal::spot(cut, set.templates));
}

TEST_F(KorvidRun, ResultThatCannotBeWrittenIsAnError) {
    fs::create_directories(dir / "taken");
    for (const char* result : {"no/such/folder/result", "taken"}) {
        const auto r = run(std::string("speech.mfc ") + result);
        EXPECT_EQ(r.status, 1) << result;
        EXPECT_NE(r.err.find(result), std::string::npos) << r.err;
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "stray temporary " << entry.path();
}

TEST_F(KorvidRun, HelpAndUsageErrors) {
    const auto help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: korvid"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "result"));

    for (const char* bad : {"--threads 0", "--threads x", "--bogus", "--templates"}) {
        const auto r = run(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("usage: korvid"), std::string::npos) << bad;
    }
}
