#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavelin {

// A RIFF WAVE file of unsigned 8-bit mono PCM samples at rate.
std::vector<uint8_t> wavFile(std::span<const uint8_t> samples, uint32_t rate);

} // namespace tavelin
