#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavelin {

// The 128-byte header of an MZF tape file, exactly as the machine keeps it in memory at
// 0x10F0. The 16-bit fields are little-endian.
//
//   offset  0  attribute     file kind
//   offset  1  fileName      17 bytes, Sharp characters, ends at the first 0x0D
//   offset 18  size          data bytes that follow the header
//   offset 20  loadAddress
//   offset 22  execAddress
//   offset 24  comment       104 bytes, carried unchanged
struct MzfHeader {
    static constexpr size_t Size = 128;
    static constexpr size_t FileNameLength = 17;
    static constexpr size_t AttributeOffset = 0;
    static constexpr size_t FileNameOffset = 1;
    static constexpr size_t SizeOffset = 18;
    static constexpr size_t LoadAddressOffset = 20;
    static constexpr size_t ExecAddressOffset = 22;
    static constexpr size_t CommentOffset = 24;

    std::array<uint8_t, Size> bytes{};

    static MzfHeader fromBytes(std::span<const uint8_t> data); // takes the first 128 bytes

    uint8_t attribute() const { return bytes[AttributeOffset]; }
    std::span<const uint8_t, FileNameLength> fileName() const {
        return std::span<const uint8_t, FileNameLength>(bytes.data() + FileNameOffset,
                                                        FileNameLength);
    }
    uint16_t size() const { return word(SizeOffset); }
    uint16_t loadAddress() const { return word(LoadAddressOffset); }
    uint16_t execAddress() const { return word(ExecAddressOffset); }

private:
    uint16_t word(size_t offset) const {
        return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }
};

// Converts one byte of the Sharp character set: the lower-case letters (and one more code)
// become console characters, everything else passes unchanged.
uint8_t sharpToAscii(uint8_t code);

// The file name as shown: each byte converted, ended at the first 0x0D (or 0x00) in the field.
std::string shownFileName(const MzfHeader& header);

// The three-letter kind names, ten entries of three characters indexed by the attribute; the
// last entry stands for attributes 9 and above.
inline constexpr std::string_view AttributeNames = "   OBJBTXBSDBRDRB LIBSYSGR ???";

// Three-letter name of a file kind; attributes 9 and above give "???".
std::string_view attributeName(uint8_t attribute);

// The description printed after the kind name, with its newline; empty for kinds without one.
std::string_view kindDescription(uint8_t attribute, uint16_t loadAddress);

} // namespace tavelin
