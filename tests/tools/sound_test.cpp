// Tavelin-headless --wav, end to end: Z80 programs of our own in the monitor ROM play a PSG tone,
// an 8253 tone and a pattern on the 1-bit sound line; the WAV file holds what they played.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr uint8_t Silent = 0x80;
constexpr size_t Block = 512;
constexpr double Rate = 11025;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const fs::path& path, std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
}

uint32_t little(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + i];
    return value;
}

// A working directory whose rom folder holds one of our test programs as the monitor ROM, with
// an empty upper ROM and font.
class SoundRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavelin-wav-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        directory = pattern;
        fs::create_directory(directory / "rom");
        writeFile(directory / "rom/9Z_504M.rom", {}, 8192);
        writeFile(directory / "rom/CGROM.fon", {}, 4096);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(directory, error);
    }

    // Runs the program for runMs of emulated time with --wav and returns the exit code.
    int run(const std::string& program, int runMs, const std::string& wav = "sound.wav",
            std::string* output = nullptr, const std::string& options = "") {
        std::vector<uint8_t> code = readFile(fs::path(TAVELIN_PROGRAMS_DIR) / (program + ".bin"));
        EXPECT_FALSE(code.empty()) << program;
        writeFile(directory / "rom/MZ700a.rom", code, 4096);
        std::string command = "cd '" + directory.string() + "' && " HEADLESS_PATH " --run-ms " +
                              std::to_string(runMs) + " --wav '" + wav + "' " + options + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        std::array<char, 4096> buffer;
        std::string text;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            text.append(buffer.data(), n);
        int status = pclose(pipe);
        if (output) *output = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The samples of the WAV file, after checking its header: 8-bit mono PCM at 11025 Hz.
    std::vector<uint8_t> samples(const std::string& wav = "sound.wav") {
        std::vector<uint8_t> file = readFile(directory / wav);
        if (file.size() < 44) {
            ADD_FAILURE() << "no WAV file";
            return {};
        }
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
        EXPECT_EQ(little(file, 4, 4), file.size() - 8);
        EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(little(file, 20, 2), 1u);     // PCM
        EXPECT_EQ(little(file, 22, 2), 1u);     // mono
        EXPECT_EQ(little(file, 24, 4), 11025u); // samples a second
        EXPECT_EQ(little(file, 34, 2), 8u);     // bits
        EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
        // An odd number of samples is followed by a pad byte.
        size_t dataSize = little(file, 40, 4);
        EXPECT_EQ(dataSize + (dataSize & 1), file.size() - 44);
        return {file.begin() + 44, file.begin() + 44 + static_cast<std::ptrdiff_t>(dataSize)};
    }

    fs::path directory;
};

// The first index at or after from whose sample differs from (or, with equal, is) value.
size_t findFrom(const std::vector<uint8_t>& s, size_t from, uint8_t value, bool equal) {
    while (from < s.size() && (s[from] == value) != equal) ++from;
    return from;
}

// The sample index of an emulated time.
size_t sampleAt(double ms) {
    return static_cast<size_t>(ms * Rate / 1000);
}

// A change made at emulated time ms shows from the first block that begins after it (the mixer
// samples the channels once a block), give or take the 1.025 ms in which the mixer hears of the
// time.
void expectFirstBlockAfter(size_t index, double ms, const char* what) {
    EXPECT_EQ(index % Block, 0u) << what;
    EXPECT_GE(index, sampleAt(ms)) << what;
    EXPECT_LE(index, sampleAt(ms) + Block + sampleAt(2)) << what;
}

// Square wave from phase 0 with the mixer's 16-bit phase step, between the low and high byte.
void expectSquare(const std::vector<uint8_t>& s, size_t from, size_t to, uint32_t step, uint8_t low,
                  uint8_t high) {
    for (size_t i = from; i < to; ++i) {
        bool up = ((i - from) * step & 0x8000) != 0;
        ASSERT_EQ(s[i], up ? high : low) << "sample " << i << " of the tone from " << from;
    }
}

// Rising edges per second between from and to.
double risingEdgesPerSecond(const std::vector<uint8_t>& s, size_t from, size_t to) {
    int edges = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (s[i] > s[i - 1]) ++edges;
    return edges * Rate / static_cast<double>(to - from);
}

// Tone channel 0 at period 251, 111052 / 252 = 440 Hz, at volume 240 (bytes 174 and 81) from the
// first block on; attenuation 15 at about 200 ms silences it.
TEST_F(SoundRun, PsgTone) {
    ASSERT_EQ(run("sound_psg_tone", 600), 0);
    std::vector<uint8_t> s = samples();
    ASSERT_GE(s.size(), sampleAt(600));
    size_t end = findFrom(s, 0, Silent, true);
    expectFirstBlockAfter(end, 200, "the silence");
    expectSquare(s, 0, end, 440 * 65536 / 11025, 81, 174);
    EXPECT_NEAR(risingEdgesPerSecond(s, 0, end), 440, 440 * 0.02);
    EXPECT_EQ(findFrom(s, end, Silent, false), s.size()); // silent to the end
}

TEST_F(SoundRun, SameRunGivesTheSameFile) {
    ASSERT_EQ(run("sound_psg_tone", 400, "first.wav"), 0);
    ASSERT_EQ(run("sound_psg_tone", 400, "second.wav"), 0);
    std::vector<uint8_t> first = readFile(directory / "first.wav");
    EXPECT_EQ(first.size(), 44u + sampleAt(400)); // exactly as long as the run
    EXPECT_EQ(first, readFile(directory / "second.wav"));
}

// Counter 0 at 2520, 1108800 / 2520 = 440 Hz, at full volume (bytes 177 and 78): silent while
// E008 bit 0 holds the count back, from about 100 ms until port C bit 0 stops it at about 300.
TEST_F(SoundRun, Counter0ToneStartedByE008) {
    ASSERT_EQ(run("sound_pit_tone", 600), 0);
    std::vector<uint8_t> s = samples();
    ASSERT_GE(s.size(), sampleAt(600));
    size_t start = findFrom(s, 0, Silent, false);
    size_t end = findFrom(s, start, Silent, true);
    expectFirstBlockAfter(start, 100, "the tone");
    expectFirstBlockAfter(end, 300, "the silence");
    expectSquare(s, start, end, 440 * 65536 / 11025, 78, 177);
    EXPECT_NEAR(risingEdgesPerSecond(s, start, end), 440, 440 * 0.02);
    EXPECT_EQ(findFrom(s, end, Silent, false), s.size());
}

// The sound line changes every 3371 T-states, 10.48 samples: 10 samples of each level, a 20-sample
// period (551 Hz), from 20 ms to about 320 ms. Each repaint timer tick hands the samples gathered
// to the mixer, which plays a hand-over from the first block after it, so the first sound is the
// first hand-over from its start: the line was set to 1 first, so it opens with 10 samples of
// 177. Later hand-overs join where the block boundaries fall, always of whole 10-sample levels.
TEST_F(SoundRun, OneBitLinePattern) {
    ASSERT_EQ(run("sound_bit_line", 600), 0);
    std::vector<uint8_t> s = samples();
    ASSERT_GE(s.size(), sampleAt(600));
    size_t start = findFrom(s, 0, Silent, false);
    size_t end = findFrom(s, start, Silent, true);
    EXPECT_EQ(start % Block, 0u);
    EXPECT_GT(start, sampleAt(20));
    for (size_t i = 0; i < Block; ++i)
        ASSERT_EQ(s[start + i], (i / 10) % 2 == 0 ? 177 : 78)
            << "sample " << i << " after " << start;
    for (size_t i = start; i < end; ++i) ASSERT_TRUE(s[i] == 177 || s[i] == 78) << i;
    int shortLevels = 0;
    for (size_t i = start, run = 1; i + 1 < end; ++i, ++run)
        if (s[i + 1] != s[i]) {
            if (run < 10 && i + 1 - run != start) ++shortLevels;
            run = 0;
        }
    EXPECT_LE(shortLevels, 8); // only where a block boundary cuts a level
    EXPECT_NEAR(risingEdgesPerSecond(s, start, end), 11025.0 / 20, 11025.0 / 20 * 0.05);
    EXPECT_GE(end, sampleAt(320));
    EXPECT_LE(end, sampleAt(320 + 2 * 76) + Block);
    EXPECT_EQ(findFrom(s, end, Silent, false), s.size()); // the line at rest: silence
}

// --run-ms 60000 is 60 * 3,546,895 T-states, ended at the first instruction boundary at or past
// them (the program waits with HALT, in NOPs of 4 T-states), and its WAV holds 60 s of samples.
TEST_F(SoundRun, SixtySecondsAreTheirTStatesAndTheirSamples) {
    std::string output;
    ASSERT_EQ(run("sound_psg_tone", 60000, "sound.wav", &output, "--speed-report"), 0);
    size_t at = output.find(" T-states");
    ASSERT_NE(at, std::string::npos) << output;
    uint64_t tStates = std::stoull(output.substr(output.rfind(' ', at - 1) + 1));
    EXPECT_GE(tStates, 60u * 3'546'895);
    EXPECT_LT(tStates, 60u * 3'546'895 + 4);
    EXPECT_EQ(samples().size(), 60u * 11025);
}

TEST_F(SoundRun, ReplacesAnOldFileAndLeavesNoTemporaryFile) {
    writeFile(directory / "sound.wav", {1, 2, 3}, 3);
    ASSERT_EQ(run("sound_psg_tone", 100), 0);
    EXPECT_EQ(samples().size(), sampleAt(100)); // 100 ms to the sample
    int files = 0;
    for (const auto& entry : fs::directory_iterator(directory)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SoundRun, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    fs::create_directory(directory / "taken.wav"); // a folder in the way
    std::string output;
    EXPECT_EQ(run("sound_psg_tone", 100, "taken.wav", &output), 2);
    EXPECT_NE(output.find("--wav: cannot write 'taken.wav': it is a folder"), std::string::npos)
        << output;
    EXPECT_TRUE(fs::is_directory(directory / "taken.wav"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(directory)) files += entry.is_regular_file();
    EXPECT_EQ(files, 0);

    EXPECT_EQ(run("sound_psg_tone", 100, "no-such-folder/sound.wav", &output), 2);
    EXPECT_NE(output.find("--wav needs a file name in an existing folder"), std::string::npos)
        << output;
}

} // namespace
