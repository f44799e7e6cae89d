// The whole machine on any memory contents, ROM and font images, disk and tape images, settings
// and keys: start-up, a few emulated milliseconds of whatever the code does with every device,
// and the write-back of the disk images at exit. The headless host cancels every file dialog it
// has no answer for, so nothing ever waits for a user.
#include "app/command_line.h"
#include "app/program.h"
#include "host/headless/headless_host.h"
#include "host/host_keys.h"
#include "machine/rom_images.h"
#include "sound/audio_recorder.h"
#include "storage/cassette.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"
#include "tests/fuzz/targets/fuzz_support.h"
#include "tests/fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <csignal>
#include <string>

#include <sys/resource.h>

namespace tavelin::fuzz {

namespace {

// The pieces of an input after its two first bytes (settings, then the emulated run time in
// milliseconds, 1 to 64): each a tag byte, a 16-bit length and that many bytes.
enum Piece : uint8_t {
    MonitorRom, // the file MZ700a.rom
    UpperRom,   // 9Z_504M.rom
    Font,       // CGROM.fon
    Mz700Rom,   // MZ700.rom
    Ram,        // a 16-bit address, then bytes for the main RAM from there (wrapping)
    Floppy,     // FDisk.bin
    QuickDisk,  // QDisk.bin
    RamDisk,    // RDisk.bin
    Tape,       // a tape file that answers the next open dialog of the cassette
    Keys,       // key presses of three bytes each: time in ms, key, hold time in ms
    PieceKinds
};

constexpr const char* PieceFiles[] = {MonitorRomFile,      UpperRomFile,    CgRomFile,
                                      Mz700MonitorRomFile, nullptr,         FloppyImageFile,
                                      QuickDiskImageFile,  RamDiskImageFile};

constexpr int SaveAnswers = 4;

// A program may write its tape in a loop, a block of up to 64 KB every few T-states; beyond this
// size a write fails, as on a full disk, and the run goes on.
constexpr rlim_t MaxFileSize = 8 << 20;

void limitFileSizes() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur > MaxFileSize) {
        limit.rlim_cur = MaxFileSize;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}
constexpr int MaxKeys = 48;

// A disk image's file after the run: as it was, or the image as the machine held it at exit,
// followed by what a longer old file held beyond it.
bool keptOrWrittenBack(const std::filesystem::path& path, const Bytes& old,
                       std::span<const uint8_t> image) {
    Bytes file = readFile(path);
    if (file == old) return true;
    Bytes expected(image.begin(), image.end());
    if (old.size() > image.size())
        expected.insert(expected.end(), old.begin() + static_cast<long>(image.size()), old.end());
    return file == expected;
}

} // namespace

bool fuzzMachine(Input input) {
    Checks checks("machine");
    limitFileSizes();
    ScratchFolder folder;
    std::filesystem::path rom = folder / ImageFolderName;
    std::filesystem::create_directory(rom);
    InputReader reader(input);
    uint8_t settings = reader.byte();
    uint32_t runMs = (reader.byte() & 63u) + 1;

    HeadlessHost host;
    CommandLineOptions options = parseCommandLine((settings & 1) ? "-7" : "");
    AudioRecorder audio;
    Session session(host, options, folder.path(), &audio);
    Machine& m = *session.machine;
    m.settings.cmtPatch = !(settings & 2);
    m.settings.mz700Switch = settings & 4;
    m.video.blackWhite = settings & 8;

    int tapes = 0;
    int keys = 0;
    Bytes oldFloppy, oldQuickDisk;
    while (!reader.empty()) {
        uint8_t tag = reader.byte() % PieceKinds;
        std::span<const uint8_t> bytes = reader.take(reader.word());
        switch (tag) {
        case Ram: {
            InputReader ram(bytes);
            uint16_t address = ram.word();
            for (uint8_t byte : ram.rest()) m.memory.MainRam[address++] = byte;
            break;
        }
        case Tape: {
            std::string tape = folder / ("tape" + std::to_string(tapes++) + ".mzf");
            writeFile(tape, bytes);
            host.answerFileDialogTitled(TapeOpenTitle, tape);
            break;
        }
        case Keys:
            // All before the quit key, which therefore comes last; a few dozen are plenty.
            for (size_t i = 0; i + 2 < bytes.size() && keys < MaxKeys; i += 3, ++keys)
                host.pressKey(bytes[i] % runMs, static_cast<HostKey>(bytes[i + 1] % HostKeyCount),
                              bytes[i + 2]);
            break;
        default:
            writeFile(rom / PieceFiles[tag], bytes);
            if (tag == Floppy) oldFloppy.assign(bytes.begin(), bytes.end());
            if (tag == QuickDisk) oldQuickDisk.assign(bytes.begin(), bytes.end());
            break;
        }
    }
    for (int i = 0; i < SaveAnswers; ++i)
        host.answerFileDialogTitled(TapeSaveTitle, folder / ("saved" + std::to_string(i)));
    // The run ends as a user ends it, whatever the code does.
    host.pressKey(runMs, HostKey::F10);

    // The main window too, so that the repaint timer presents the picture.
    // A save that the program began but did not complete ends the run with its own code.
    int code = runSession(session);
    checks.expect(code == ExitNormal || code == ExitUnwritten, "the headless window opens");
    checks.expect((code == ExitUnwritten) == !session.links.tape.unsavedTapes.empty(),
                  "the exit code tells whether every save completed");

    checks.expect((m.signals.pending & SignalQuit) != 0, "the run ends on the quit request");
    checks.expect(host.clockMs() <= runMs + 64, "the run ends soon after the quit key");
    checks.expect(!m.floppy.changed && !m.quickDisk.changed && !m.ramDisk.changed,
                  "every changed disk image is written back");
    checks.expect(keptOrWrittenBack(rom / FloppyImageFile, oldFloppy, m.floppy.image),
                  "the floppy file is the old one or holds the image");
    checks.expect(keptOrWrittenBack(rom / QuickDiskImageFile, oldQuickDisk, m.quickDisk.image),
                  "the quick disk file is the old one or holds the image");
    return checks.ok();
}

} // namespace tavelin::fuzz
