#include "sound/wav_file.h"

#include <array>
#include <cstring>

namespace tavelin {

namespace {

constexpr size_t HeaderSize = 44;

void put(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<uint8_t> wavFile(std::span<const uint8_t> samples, uint32_t rate) {
    uint32_t dataSize = static_cast<uint32_t>(samples.size());
    uint32_t pad = dataSize & 1; // chunks are padded to an even size
    std::array<uint8_t, HeaderSize> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put(&h[4], static_cast<uint32_t>(HeaderSize - 8) + dataSize + pad, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put(&h[16], 16, 4);   // format chunk size
    put(&h[20], 1, 2);    // PCM
    put(&h[22], 1, 2);    // channels
    put(&h[24], rate, 4); // samples a second
    put(&h[28], rate, 4); // bytes a second
    put(&h[32], 1, 2);    // bytes a sample frame
    put(&h[34], 8, 2);    // bits a sample
    std::memcpy(&h[36], "data", 4);
    put(&h[40], dataSize, 4);

    std::vector<uint8_t> file(HeaderSize + dataSize + pad, 0);
    std::memcpy(file.data(), h.data(), HeaderSize);
    if (dataSize) std::memcpy(file.data() + HeaderSize, samples.data(), dataSize);
    return file;
}

} // namespace tavelin
