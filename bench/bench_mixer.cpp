// The mixer alone: 512-sample blocks with every kind of channel sounding, in blocks per host
// second and as a multiple of real time (11025 / 512 blocks a second). The blocks must sound.
#include "bench/checked_main.h"
#include "sound/channels.h"
#include "sound/mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using namespace tavelin;

namespace {

void mixerBenchmark(benchmark::State& state) {
    SoundChannels sound{};
    Mixer mixer{};
    sound.outputRate = 11025;
    for (int channel = 0; channel < 3; ++channel)
        soundSetTone(sound, channel, 440 + 110 * channel, 240);
    sound.channels[3].kind = ChannelKind::Noise;
    soundSetTone(sound, 3, 20000, 240);
    std::vector<uint8_t> line(1000);
    for (size_t i = 0; i < line.size(); ++i) line[i] = (i / 10) % 2 ? 0x7F : 0x80;
    soundSetTone(sound, 4, 11025, 255);
    soundSetSamples(sound, 4, line.data(), 1000, 11025);
    std::array<uint8_t, MixBlockSize> out{};
    int64_t blocks = 0;
    bool sounded = false;
    for (auto _ : state) {
        mixBlock(sound, mixer, out);
        benchmark::DoNotOptimize(out.data());
        sounded = sounded ||
                  std::adjacent_find(out.begin(), out.end(), std::not_equal_to<>()) != out.end();
        ++blocks;
    }
    // Five sounding channels never mix into a block of one level.
    if (!sounded) {
        state.SkipWithError("the mixer mixed no sound");
        return;
    }
    state.counters["Blocks/s"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(blocks) * MixBlockSize / 11025, benchmark::Counter::kIsRate);
}

BENCHMARK(mixerBenchmark);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
