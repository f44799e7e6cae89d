#include "host/sdl/sdl_audio.h"
#include "machine/ports.h"
#include "sound/mixer.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace tavelin;

namespace {

// Each test chooses SDL's audio driver for its own process (CI chooses "dummy" for every
// program); "disk" writes what the device plays to a file.
void useDriver(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A 440 Hz PSG tone set by port writes, played through a real device: the disk driver's file
// holds the five silent blocks of the ring, then silence until the first mix after the writes,
// then, from a block boundary on, the square wave of step 2615 from phase 0 at volume 240.
TEST(SdlAudio, PsgToneComesOutOfTheDeviceAsASquareWave) {
    tavelin::testing::TestMachine t;
    std::filesystem::path file = t.directory / "device.raw";
    useDriver("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1); // a block every 2 ms instead of every 46
    SdlAudio audio;
    ASSERT_TRUE(audio.open(t.machine->sound.channels, 11025, 5));
    EXPECT_EQ(t.machine->sound.channels.outputRate, 11025);
    for (uint8_t byte : {0x8B, 0x0F, 0x90}) ioOut(t.bus(), 0xF2, 0, byte); // period 251: 440 Hz
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::file_size(file) < 100 * 512 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.close();
    EXPECT_EQ(t.machine->sound.channels.outputRate, 0);

    std::vector<uint8_t> bytes = readFile(file);
    ASSERT_GE(bytes.size(), 100u * 512);
    size_t start = 0;
    while (start < bytes.size() && bytes[start] == SilentSample) ++start;
    EXPECT_GE(start, 5u * 512);
    EXPECT_EQ(start % 512, 0u);
    size_t end = start;
    for (; end < bytes.size() && bytes[end] != SilentSample; ++end) {
        bool high = ((end - start) * 2615 & 0x8000) != 0;
        ASSERT_EQ(bytes[end], high ? 174 : 81) << "byte " << end << " of the tone at " << start;
    }
    EXPECT_GE(end - start, 20u * 512);
    // After the tone only the silence of the closing output.
    for (size_t i = end; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], SilentSample) << i;
}

TEST(SdlAudio, BlockCountIsClampedToTwoToThirtyTwo) {
    useDriver("dummy");
    SoundChannels sound{};
    const std::pair<int, int> cases[] = {{1, 2}, {40, 32}, {5, 5}};
    for (auto [asked, used] : cases) {
        SdlAudio audio;
        ASSERT_TRUE(audio.open(sound, 11025, asked));
        EXPECT_EQ(audio.blockCount(), used) << asked;
    }
}

TEST(SdlAudio, OpeningClearsTheChannelsAndReopeningCloses) {
    useDriver("dummy");
    SoundChannels sound{};
    sound.outputRate = 11025;
    soundSetTone(sound, 2, 440, 255);
    sound.channels[2].phase = 77;
    SdlAudio audio;
    ASSERT_TRUE(audio.open(sound, 11025, 5));
    EXPECT_EQ(sound.channels[2].frequency, 0);
    EXPECT_EQ(sound.channels[2].volume, 0);
    EXPECT_EQ(sound.channels[2].phase, 0u);
    EXPECT_TRUE(audio.open(sound, 11025, 3));
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.blockCount(), 3);
}

TEST(SdlAudio, RateZeroSucceedsWithoutADevice) {
    useDriver("dummy");
    SoundChannels sound{};
    SdlAudio audio;
    EXPECT_TRUE(audio.open(sound, 0, 5));
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(sound.outputRate, 0);
}

// Without a device the machine runs silent: no output rate, so the channels take no tones. The
// driver may be missing, or start and then fail to open its device (the disk driver's file in a
// folder that does not exist).
TEST(SdlAudio, NoDeviceLeavesTheMachineSilentWithoutAMessage) {
    struct Case {
        const char* driver;
        const char* diskFile;
    };
    for (Case c : {Case{"no-such-driver", ""}, Case{"disk", "/nonexistent-folder/out.raw"}}) {
        useDriver(c.driver);
        setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        SoundChannels sound{};
        SdlAudio audio;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(audio.open(sound, 11025, 5)) << c.driver;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.driver;
        EXPECT_FALSE(audio.isOpen()) << c.driver;
        EXPECT_EQ(sound.outputRate, 0) << c.driver;
        soundSetTone(sound, 0, 440, 255);
        EXPECT_EQ(sound.channels[0].frequency, 0) << c.driver;
    }
}

} // namespace
