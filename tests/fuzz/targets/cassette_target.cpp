// The cassette traps on any tape file: the header into the tape header buffer, the data block it
// names into the main RAM (wrapping at 0xFFFF), and both saved again to a new tape.
#include "host/headless/headless_host.h"
#include "mzf/mzf_header.h"
#include "storage/cassette.h"
#include "tests/fuzz/targets/fuzz_support.h"
#include "tests/fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace tavelin::fuzz {

namespace {

constexpr size_t HeaderSize = MzfHeader::Size;
using Ram = std::array<uint8_t, 65536>;

uint8_t ramPattern(size_t i) {
    return static_cast<uint8_t>(i * 13 + (i >> 8));
}

// The bytes of a block, wrapping at the end of the RAM.
Bytes blockBytes(const Ram& ram, TapeBlock block) {
    Bytes bytes(block.size);
    for (size_t i = 0; i < block.size; ++i) bytes[i] = ram[(block.address + i) & 0xFFFF];
    return bytes;
}

} // namespace

bool fuzzCassette(Input input) {
    Checks checks("cassette");
    ScratchFolder folder;
    const std::string tape = folder / "in.mzf";
    const std::string saved = folder / "out.mzf";
    writeFile(tape, input);

    HeadlessHost host;
    host.answerFileDialogTitled(TapeOpenTitle, tape);
    host.answerFileDialogTitled(TapeSaveTitle, saved);
    auto ram = std::make_unique<Ram>();
    for (size_t i = 0; i < ram->size(); ++i) (*ram)[i] = ramPattern(i);
    const Ram before = *ram;
    TapeDeck deck;

    // The header: exactly 128 bytes or an error; a short file leaves what it had.
    bool header = cmtReadHeader(*ram, deck, host);
    checks.expect(header == (input.size() >= HeaderSize), "the header reads when it is whole");
    checks.expect(host.warnings().size() == (header ? 0u : 1u), "a failed read gives one message");
    size_t got = std::min(input.size(), HeaderSize);
    checks.expect(std::equal(input.begin(), input.begin() + static_cast<long>(got),
                             ram->begin() + TapeHeaderBuffer),
                  "the header lands in the tape header buffer");
    if (!header) return checks.ok();

    // The data: the header's size from offset 128 at its address; the rest of the RAM stays.
    MzfHeader fields = MzfHeader::fromBytes(input);
    TapeBlock block{fields.size(), fields.loadAddress()};
    bool data = cmtReadData(*ram, block, deck, host);
    size_t available = input.size() - HeaderSize;
    checks.expect(data == (available >= block.size), "the data reads when the file holds it");
    checks.expect(host.warnings().size() == (data ? 0u : 1u), "a failed read gives one message");
    size_t read = std::min<size_t>(available, block.size);
    for (size_t i = 0; i < ram->size(); ++i) {
        size_t offset = (i - block.address) & 0xFFFF; // position of address i in the block
        uint8_t expected = offset < read ? input[HeaderSize + offset]
                           : i >= TapeHeaderBuffer && i < TapeHeaderBuffer + HeaderSize
                               ? input[i - TapeHeaderBuffer]
                               : before[i];
        if ((*ram)[i] != expected) {
            checks.expect(false, "RAM byte " + std::to_string(i) + " holds what the load left");
            break;
        }
    }

    // Saved again: the header, then two blocks appended.
    size_t warnings = host.warnings().size();
    checks.expect(cmtWriteHeader(*ram, deck, host), "the header saves");
    checks.expect(cmtWriteData(*ram, block, deck, host), "the first block saves");
    checks.expect(cmtWriteData(*ram, block, deck, host), "the second block saves");
    checks.expect(host.warnings().size() == warnings, "a save gives no message");
    Bytes expected(ram->begin() + TapeHeaderBuffer, ram->begin() + TapeHeaderBuffer + HeaderSize);
    Bytes bytes = blockBytes(*ram, block);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    checks.expect(readFile(saved) == expected, "the saved tape holds the header and both blocks");
    checks.expect(readFile(tape) == Bytes(input.begin(), input.end()), "the loaded tape stays");
    checks.expect(folder.entries() == std::vector<std::string>{"in.mzf", "out.mzf"},
                  "no temporary file is left");
    return checks.ok();
}

} // namespace tavelin::fuzz
