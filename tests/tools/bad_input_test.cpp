// The three programs on bad input, as a new user would give it: options out of range or
// malformed, missing and unreadable files, folders, FIFOs and links to them where files are
// expected, empty and huge files, a read-only rom folder and a full disk (a file size limit,
// which holds for root as well). Each case gives its documented behaviour or a clear message,
// never a crash or a hang, and no file of the user's is changed or lost.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

enum class Program { Headless, Tapestat, Desktop };

// How the program is started: with a file size limit in bytes (0: none), and as a user who
// owns none of the files (root, whom permissions do not stop, becomes nobody; any other user
// stays who it is, since the modes alone stop it).
struct Limits {
    rlim_t fileSize = 0;
    bool otherUser = false;
};

// The exit code of a program that was still running at the end of the case's time, as the
// desktop program is until its window closes.
constexpr int StillRunning = -100;

struct Outcome {
    int exitCode;       // the exit code, StillRunning, or -1 after a signal
    int signal;         // the signal that ended the program, or 0
    std::string output; // standard output and standard error together
};

// Runs command through the shell in dir and collects its output; a program still running
// after timeout seconds is ended with SIGKILL.
Outcome runIn(const fs::path& dir, const std::string& command, const Limits& limits,
              double timeout) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {-1, 0, "no pipe"};
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (limits.fileSize) {
            rlimit limit{limits.fileSize, limits.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.otherUser && geteuid() == 0) {
            constexpr uid_t Nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(126);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    Outcome outcome{-1, 0, {}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    bool killed = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(-child, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        outcome.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (killed) {
        outcome.exitCode = StillRunning;
    } else if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

// What a path is, to tell afterwards that nothing was changed: its type and permissions and
// its inode, and for a regular file its size, modification time and (up to 4 MB) its bytes. A
// folder's time changes with its entries, a FIFO's with what passes through it.
struct Entry {
    mode_t mode;
    ino_t inode;
    off_t size;
    timespec modified;
    Bytes bytes;

    bool operator==(const Entry& other) const {
        if (mode != other.mode || inode != other.inode) return false;
        return !S_ISREG(mode) ||
               (size == other.size && modified.tv_sec == other.modified.tv_sec &&
                modified.tv_nsec == other.modified.tv_nsec && bytes == other.bytes);
    }
};

using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot(const fs::path& dir) {
    Snapshot entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat s;
        if (lstat(it->path().c_str(), &s) != 0) continue;
        Entry entry{s.st_mode, s.st_ino, s.st_size, s.st_mtim, {}};
        if (S_ISREG(s.st_mode) && s.st_size <= 4 * 1024 * 1024) entry.bytes = readBytes(it->path());
        // Named as found: a loop of links has no canonical path.
        entries[it->path().lexically_relative(dir).string()] = entry;
    }
    return entries;
}

// The working directory of one case: the rom folder under it, and what the case puts there.
class Workspace {
public:
    explicit Workspace(const fs::path& dir) : dir_(dir) {}

    const fs::path& dir() const { return dir_; }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

    void file(const std::string& name, const Bytes& bytes) { writeBytes(dir_ / name, bytes); }
    void folder(const std::string& name) { fs::create_directories(dir_ / name); }
    void fifo(const std::string& name) { mkfifo((dir_ / name).c_str(), 0644); }
    void link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, dir_ / name);
    }
    // A file of size bytes that begins with head and holds a hole of zeros after it.
    void huge(const std::string& name, const Bytes& head, uintmax_t size) {
        writeBytes(dir_ / name, head);
        fs::resize_file(dir_ / name, size);
    }
    void mode(const std::string& name, mode_t mode) { chmod((dir_ / name).c_str(), mode); }
    void remove(const std::string& name) {
        std::error_code error;
        fs::remove_all(dir_ / name, error);
    }
    // A Unix socket that listens, where nothing speaks the protocol its name promises.
    void socket(const std::string& name) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = dir_ / name;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 1);
        sockets_.push_back(fd);
    }
    ~Workspace() {
        for (int fd : sockets_) close(fd);
    }

private:
    fs::path dir_;
    std::vector<int> sockets_;
};

Bytes program(const std::string& name) {
    Bytes bytes = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / (name + ".bin"));
    EXPECT_FALSE(bytes.empty()) << name << " is not assembled";
    bytes.resize(4096, 0x00);
    return bytes;
}

// A rom folder with one of our programs as the monitor ROM, a blank upper ROM and font, and a
// floppy image of a known pattern.
void romFolder(Workspace& w, const std::string& monitor) {
    w.folder("rom");
    w.file("rom/MZ700a.rom", program(monitor));
    w.file("rom/MZ700.rom", program(monitor));
    w.file("rom/9Z_504M.rom", Bytes(8192, 0x00));
    w.file("rom/CGROM.fon", Bytes(4096, 0x00));
    Bytes floppy(327'680);
    for (size_t i = 0; i < floppy.size(); ++i) floppy[i] = static_cast<uint8_t>(i % 251);
    w.file("rom/FDisk.bin", floppy);
}

// A tape of the payload program that prints its name when it runs, with the name given.
Bytes payloadTape(const std::string& name) {
    Bytes payload = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / "tape_payload.bin");
    Bytes tape = mzfFile(0x01, static_cast<uint16_t>(payload.size()), 0x1200, 0x1200, 0);
    std::copy(name.begin(), name.end(), tape.begin() + 1);
    tape[1 + name.size()] = 0x0D;
    tape.insert(tape.end(), payload.begin(), payload.end());
    return tape;
}

Bytes counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

std::string printed(const Workspace& w) {
    Bytes bytes = readBytes(w / "rom/PRNfile.bin");
    return {bytes.begin(), bytes.end()};
}

struct BadInput {
    const char* name;
    Program program;
    std::function<void(Workspace&)> prepare;
    std::string arguments; // after the program's name
    int exitCode;
    std::string message; // found in the output; empty: nothing asked
    Limits limits = {};
    std::vector<std::string> created = {}; // what the run may add to the workspace
    std::function<void(const Workspace&)> verify = {};
    std::vector<std::string> replaced = {}; // what the run may write anew
};

const std::string CannotOpen = "Tavelin: cannot open the image file ";
const std::string TapeNotSaved = "Tavelin-headless: warning box \"Chyba!\": \"Chyba při práci se "
                                 "souborem! Soubor nebyl uložen.\"";

// The messages about a disk image in the rom folder, after its full path.
std::string cannotRead(const std::string& image, const std::string& reason) {
    return "/rom/" + image + ": " + reason + "; it is not written back";
}
std::string cannotWriteBack(const std::string& image, const std::string& reason) {
    return "/rom/" + image + ": " + reason;
}
const std::string Banner = "\nTapestat ver. 1.0    MZF tape file inspector\n\n";

// A too-long tape: 128 + 2000 bytes that the header declares, then 300 more.
Bytes longTape() {
    return mzfFile(0x01, 2000, 0x1200, 0x1200, 2300, 0x55);
}

// The answer to Tapestat's question, for its standard input.
void yes(Workspace& w) {
    w.file("yes", {'a'});
}

// clang-format off
const std::vector<BadInput>& badInputs() {
    static const std::vector<BadInput> cases = {
    // Tavelin-headless: options.
    {"run time with too many digits", Program::Headless, [](Workspace&) {}, "--run-ms 99999999999",
     2, "Tavelin-headless: --run-ms needs a number of milliseconds"},
    {"run time empty", Program::Headless, [](Workspace&) {}, "--run-ms ''",
     2, "Tavelin-headless: --run-ms needs a number of milliseconds"},
    {"run time in hex", Program::Headless, [](Workspace&) {}, "--run-ms 0x10",
     2, "Tavelin-headless: --run-ms needs a number of milliseconds"},
    {"option without its dashes", Program::Headless, [](Workspace&) {}, "run-ms 10",
     2, "Tavelin-headless: unknown option 'run-ms'"},
    {"WAV without a file", Program::Headless, [](Workspace&) {}, "--wav",
     2, "Tavelin-headless: --wav needs a file name in an existing folder"},
    {"WAV in a missing folder", Program::Headless, [](Workspace&) {}, "--wav nowhere/out.wav",
     2, "Tavelin-headless: --wav needs a file name in an existing folder"},
    {"WAV onto a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "sound_psg_tone"); w.folder("out.wav"); }, "--wav out.wav",
     2, "Tavelin-headless: --wav: cannot write 'out.wav': it is a folder"},
    {"WAV into a read-only folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "sound_psg_tone"); w.folder("ro"); w.mode("ro", 0555); },
     "--wav ro/out.wav", 1,
     "Tavelin-headless: cannot write the WAV file 'ro/out.wav': Permission denied", {0, true}},
    {"WAV on a full disk", Program::Headless,
     [](Workspace& w) { romFolder(w, "sound_psg_tone"); w.file("out.wav", {1, 2, 3}); },
     "--wav out.wav", 1, "Tavelin-headless: cannot write the WAV file 'out.wav': File too large",
     {2000}},
    // Nothing ever waits on a FIFO, and a link is followed to a regular file only.
    {"WAV into a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "sound_psg_tone"); w.fifo("out.wav"); },
     "--wav out.wav", 2, "Tavelin-headless: --wav: cannot write 'out.wav': it is not a regular file"},
    {"WAV onto a device", Program::Headless, [](Workspace&) {}, "--wav /dev/null",
     2, "Tavelin-headless: --wav: cannot write '/dev/null': it is not a regular file"},
    {"WAV onto a looping link", Program::Headless,
     [](Workspace& w) { w.link("out.wav", "out.wav"); }, "--wav out.wav",
     2, "Tavelin-headless: --wav: cannot write 'out.wav': it is a symbolic link loop"},
    {"WAV onto a dangling link", Program::Headless,
     [](Workspace& w) { w.link("out.wav", "gone/out.wav"); }, "--wav out.wav",
     2, "Tavelin-headless: --wav: cannot write 'out.wav': it is a dangling symbolic link"},
    {"WAV through a link to a file", Program::Headless,
     [](Workspace& w) { romFolder(w, "sound_psg_tone"); w.folder("sounds"); w.file("sounds/old.wav", {1}); w.link("out.wav", "sounds/old.wav"); },
     "--wav out.wav", 0, "", {}, {},
     [](const Workspace& w) {
         EXPECT_TRUE(fs::is_symlink(w / "out.wav")); // the link stays, the file it names is new
         Bytes wav = readBytes(w / "sounds/old.wav");
         ASSERT_GT(wav.size(), 44u);
         EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
     }, {"sounds/old.wav"}},
    {"ROM folder that does not exist", Program::Headless, [](Workspace&) {}, "--rom-dir missing",
     2, "Tavelin-headless: --rom-dir: there is no folder 'missing'"},
    {"ROM folder that is a file", Program::Headless, [](Workspace& w) { w.file("roms", {1}); },
     "--rom-dir roms", 2, "Tavelin-headless: --rom-dir: there is no folder 'roms'"},
    {"ROM folder that is a FIFO", Program::Headless, [](Workspace& w) { w.fifo("roms"); },
     "--rom-dir roms", 2, "Tavelin-headless: --rom-dir: there is no folder 'roms'"},
    {"key without a name", Program::Headless, [](Workspace&) {}, "--key @100",
     2, "Tavelin-headless: --key '@100': give a key name"},
    {"key time with too many digits", Program::Headless, [](Workspace&) {}, "--key A@99999999999",
     2, "Tavelin-headless: --key 'A@99999999999': give a key name"},
    // Bytes that a terminal would obey are shown as \xNN in every line the runner prints.
    {"typed character that no key types", Program::Headless, [](Workspace&) {}, "--type 'aé'",
     2, "Tavelin-headless: --type: no key of the machine types '\\xC3\\xA9'"},
    {"typed control byte", Program::Headless, [](Workspace&) {}, "--type \"$(printf 'a\\001')\"",
     2, "Tavelin-headless: --type: no key of the machine types '\\x01'"},
    {"tape name with an escape sequence", Program::Headless, [](Workspace&) {},
     "--tape \"$(printf 'x\\033]0;title\\007.mzf')\"",
     2, "Tavelin-headless: cannot read the tape file 'x\\x1B]0;title\\x07.mzf': No such file or directory"},
    {"ROM folder with an escape sequence", Program::Headless, [](Workspace& w) { w.folder("r\033c"); },
     "--rom-dir \"$(printf 'r\\033c')\"", 0,
     "/r\\x1Bc/MZ700a.rom\nTavelin-headless: warning box"},
    {"unknown option with an escape sequence", Program::Headless, [](Workspace&) {},
     "\"$(printf -- '--\\033[2J')\"", 2, "Tavelin-headless: unknown option '--\\x1B[2J'"},
    {"typing time malformed", Program::Headless, [](Workspace&) {}, "--type-at 1.5 --type A",
     2, "Tavelin-headless: --type-at needs a number of milliseconds"},
    {"text to wait for too long", Program::Headless, [](Workspace&) {},
     "--until-text 12345678901234567890123456789012345678901",
     2, "Tavelin-headless: --until-text needs a text of 1 to 40 characters on one line"},
    {"screenshot in a missing folder", Program::Headless, [](Workspace&) {},
     "--screenshot nowhere/shot.png", 2, "Tavelin-headless: --screenshot: there is no folder 'nowhere'"},
    {"screenshot onto a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.folder("shot.png"); }, "--screenshot shot.png",
     2, "Tavelin-headless: --screenshot: cannot write 'shot.png': it is a folder"},
    {"screenshot into a read-only folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.folder("ro"); w.mode("ro", 0555); },
     "--screenshot ro/shot.png", 1, "Tavelin-headless: cannot write 'ro/shot.png': Permission denied",
     {0, true}},
    {"screenshot on a full disk", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.file("shot.png", {1, 2, 3}); },
     "--screenshot shot.png", 1, "Tavelin-headless: cannot write 'shot.png': File too large", {600},
     {"rom/PRNfile.bin"}},
    {"screenshot into a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.fifo("shot.png"); }, "--screenshot shot.png",
     2, "Tavelin-headless: --screenshot: cannot write 'shot.png': it is not a regular file"},
    {"screenshot into a link to a FIFO", Program::Headless,
     [](Workspace& w) { w.fifo("fifo"); w.link("shot.png", "fifo"); }, "--screenshot shot.png",
     2, "Tavelin-headless: --screenshot: cannot write 'shot.png': it is not a regular file"},
    {"screenshot onto a dangling link", Program::Headless,
     [](Workspace& w) { w.link("shot.png", "gone.png"); }, "--screenshot shot.png",
     2, "Tavelin-headless: --screenshot: cannot write 'shot.png': it is a dangling symbolic link"},
    // Tavelin-headless: tapes.
    {"tape missing", Program::Headless, [](Workspace&) {}, "--tape missing.mzf",
     2, "Tavelin-headless: cannot read the tape file 'missing.mzf': No such file or directory"},
    {"tape is a folder", Program::Headless, [](Workspace& w) { w.folder("tape.mzf"); },
     "--tape tape.mzf", 2, "Tavelin-headless: cannot read the tape file 'tape.mzf': Is a directory"},
    {"tape is a FIFO", Program::Headless, [](Workspace& w) { w.fifo("tape.mzf"); },
     "--tape tape.mzf", 2, "Tavelin-headless: cannot read the tape file 'tape.mzf': not a file"},
    {"tape is a link to a FIFO", Program::Headless,
     [](Workspace& w) { w.fifo("fifo"); w.link("tape.mzf", "fifo"); },
     "--tape tape.mzf", 2, "Tavelin-headless: cannot read the tape file 'tape.mzf': not a file"},
    {"tape unreadable", Program::Headless,
     [](Workspace& w) { w.file("tape.mzf", payloadTape("X")); w.mode("tape.mzf", 0); },
     "--tape tape.mzf", 2,
     "Tavelin-headless: cannot read the tape file 'tape.mzf': Permission denied", {0, true}},
    {"tape empty", Program::Headless, [](Workspace& w) { w.file("tape.mzf", {}); },
     "--tape tape.mzf", 2,
     "Tavelin-headless: cannot read the tape file 'tape.mzf': it holds 0 bytes, less than a tape header of 128"},
    {"tape shorter than a header", Program::Headless, [](Workspace& w) { w.file("tape.mzf", counting(127)); },
     "--tape tape.mzf", 2,
     "Tavelin-headless: cannot read the tape file 'tape.mzf': it holds 127 bytes, less than a tape header of 128"},
    {"tape shorter than its data", Program::Headless,
     [](Workspace& w) { w.file("tape.mzf", mzfFile(0x01, 500, 0x1200, 0x1200, 100)); },
     "--tape tape.mzf", 2,
     "Tavelin-headless: cannot read the tape file 'tape.mzf': its header announces 500 bytes of data, but it holds 100"},
    {"tape huge", Program::Headless,
     [](Workspace& w) { romFolder(w, "tape_loader"); w.huge("tape.mzf", payloadTape("HUGE"), 1u << 30); },
     "--tape tape.mzf", 0, "", {}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w), "HUGE.E"); }},
    {"save tape onto a folder", Program::Headless, [](Workspace& w) { w.folder("out.mzf"); },
     "--save-tape out.mzf", 2, "Tavelin-headless: cannot save the tape file 'out.mzf': it is a folder"},
    {"save tape onto a FIFO", Program::Headless, [](Workspace& w) { w.fifo("out.mzf"); },
     "--save-tape out.mzf", 2,
     "Tavelin-headless: cannot save the tape file 'out.mzf': it is not a regular file"},
    {"save tape onto a dangling link", Program::Headless, [](Workspace& w) { w.link("out.mzf", "gone.mzf"); },
     "--save-tape out.mzf", 2,
     "Tavelin-headless: cannot save the tape file 'out.mzf': it is a dangling symbolic link"},
    {"save tape into a read-only folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "tape_saver"); w.mode("rom", 0777); w.folder("ro"); w.mode("ro", 0555); },
     "--save-tape ro/out.mzf", 1, TapeNotSaved, {0, true}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w), "F"); }},
    // A save that does not complete leaves the old tape exactly as it was: the header alone fits
    // under the limit, the data block does not.
    {"save tape on a full disk", Program::Headless,
     [](Workspace& w) { romFolder(w, "tape_saver"); w.file("out.mzf", payloadTape("OLD")); },
     "--save-tape out.mzf", 1, TapeNotSaved, {100}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w), "F"); }},
    {"save tape whose data does not fit", Program::Headless,
     [](Workspace& w) { romFolder(w, "tape_saver"); w.file("out.mzf", payloadTape("OLD")); },
     "--save-tape out.mzf", 1, TapeNotSaved + ", file out.mzf", {140}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w), "F"); }},
    // Tavelin-headless: the rom folder and its files.
    {"no rom folder", Program::Headless, [](Workspace&) {}, "",
     0, CannotOpen},
    {"rom is a file", Program::Headless, [](Workspace& w) { w.file("rom", {1}); }, "",
     0, CannotOpen},
    {"monitor ROM is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/MZ700a.rom"); w.fifo("rom/MZ700a.rom"); },
     "", 0, CannotOpen},
    {"monitor ROM is a link to a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/MZ700a.rom"); w.fifo("fifo"); w.link("rom/MZ700a.rom", "../fifo"); },
     "", 0, CannotOpen},
    {"monitor ROM is a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/MZ700a.rom"); w.folder("rom/MZ700a.rom"); },
     "", 0, CannotOpen},
    {"upper ROM is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/9Z_504M.rom"); w.fifo("rom/9Z_504M.rom"); },
     "", 0, CannotOpen, {}, {"rom/PRNfile.bin"}},
    {"upper ROM is a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/9Z_504M.rom"); w.folder("rom/9Z_504M.rom"); },
     "", 0, CannotOpen, {}, {"rom/PRNfile.bin"}},
    {"font is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/CGROM.fon"); w.fifo("rom/CGROM.fon"); },
     "", 0, CannotOpen, {}, {"rom/PRNfile.bin"}},
    {"font is a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/CGROM.fon"); w.folder("rom/CGROM.fon"); },
     "", 0, CannotOpen, {}, {"rom/PRNfile.bin"}},
    {"MZ-700 monitor ROM is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.remove("rom/MZ700.rom"); w.fifo("rom/MZ700.rom"); },
     "--mz700", 0, CannotOpen},
    {"monitor ROM unreadable", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.mode("rom/MZ700a.rom", 0); },
     "", 0, CannotOpen, {0, true}},
    {"monitor ROM empty", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.file("rom/MZ700a.rom", {}); },
     "", 0, ""},
    {"monitor ROM huge", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.huge("rom/MZ700a.rom", program("floppy_read"), 1u << 30); },
     "", 0, "", {}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w).size(), 512u); }}, // it ran
    {"read-only rom folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.mode("rom", 0555); },
     "", 1, cannotWriteBack("FDisk.bin", "Permission denied"), {0, true}},
    // Tavelin-headless: the printer's file.
    {"printer file is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.fifo("rom/PRNfile.bin"); }, "", 0, ""},
    {"printer file is a link to a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.fifo("fifo"); w.link("rom/PRNfile.bin", "../fifo"); },
     "", 0, ""},
    {"printer file is a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.folder("rom/PRNfile.bin"); }, "", 0, ""},
    {"printer and floppy on a full disk", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); }, "", 1,
     cannotWriteBack("FDisk.bin", "File too large"), {100}, {"rom/PRNfile.bin"},
     [](const Workspace& w) {
         Bytes expected = counting(100); // what fitted; the floppy image stays as it was
         EXPECT_EQ(readBytes(w / "rom/PRNfile.bin"), expected);
     }},
    // Tavelin-headless: the disk images. One that is there but cannot be read is said so once
    // and never written back, however the machine changes it; the run then exits with 1.
    {"floppy image is a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.remove("rom/FDisk.bin"); w.fifo("rom/FDisk.bin"); },
     "", 1, cannotRead("FDisk.bin", "it is not a regular file"), {}, {"rom/PRNfile.bin"}},
    {"floppy image is a link to a FIFO", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.remove("rom/FDisk.bin"); w.fifo("fifo"); w.link("rom/FDisk.bin", "../fifo"); },
     "", 1, cannotRead("FDisk.bin", "it is not a regular file"), {}, {"rom/PRNfile.bin"}},
    {"floppy image is a folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.remove("rom/FDisk.bin"); w.folder("rom/FDisk.bin"); },
     "", 1, cannotRead("FDisk.bin", "it is a folder"), {}, {"rom/PRNfile.bin"}},
    {"floppy image unreadable", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.mode("rom/FDisk.bin", 0); },
     "", 1, cannotRead("FDisk.bin", "Permission denied"), {0, true}, {"rom/PRNfile.bin"}},
    {"floppy image a looping link", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.remove("rom/FDisk.bin"); w.link("rom/FDisk.bin", "FDisk.bin"); },
     "", 1, cannotRead("FDisk.bin", "it is a symbolic link loop"), {}, {"rom/PRNfile.bin"}},
    {"floppy image a dangling link", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_format"); w.remove("rom/FDisk.bin"); w.link("rom/FDisk.bin", "gone.bin"); },
     "", 1, cannotRead("FDisk.bin", "it is a dangling symbolic link"), {}, {"rom/PRNfile.bin"}},
    {"floppy image empty", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.file("rom/FDisk.bin", {}); },
     "", 0, "", {}, {"rom/PRNfile.bin"},
     [](const Workspace& w) { EXPECT_EQ(printed(w), std::string(512, '\xFF')); }}, // blank
    {"floppy image huge", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.huge("rom/FDisk.bin", {}, 1u << 30); },
     "", 0, "", {}, {"rom/PRNfile.bin"}},
    {"RAM disk and quick disk are FIFOs", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.fifo("rom/RDisk.bin"); w.fifo("rom/QDisk.bin"); },
     "", 1, cannotRead("QDisk.bin", "it is not a regular file")},
    {"RAM disk and quick disk are folders", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.folder("rom/RDisk.bin"); w.folder("rom/QDisk.bin"); },
     "", 1, cannotRead("RDisk.bin", "it is a folder")},
    {"RAM disk unreadable", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.file("rom/RDisk.bin", counting(4 * 65536)); w.mode("rom/RDisk.bin", 0); },
     "", 1, cannotRead("RDisk.bin", "Permission denied"), {0, true}, {"rom/QDisk.bin"}},
    {"quick disk unreadable", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.file("rom/QDisk.bin", counting(61455)); w.mode("rom/QDisk.bin", 0); },
     "", 1, cannotRead("QDisk.bin", "Permission denied"), {0, true}, {"rom/RDisk.bin"}},
    {"RAM disk and quick disk looping links", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.link("rom/RDisk.bin", "RDisk.bin"); w.link("rom/QDisk.bin", "QDisk.bin"); },
     "", 1, cannotRead("RDisk.bin", "it is a symbolic link loop")},
    {"RAM disk and quick disk dangling links", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.link("rom/RDisk.bin", "gone/RDisk.bin"); w.link("rom/QDisk.bin", "gone.bin"); },
     "", 1, cannotRead("QDisk.bin", "it is a dangling symbolic link")},
    // A write-back that fails keeps the old image, says why, and exits with 1.
    {"RAM disk and quick disk on a full disk", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.file("rom/RDisk.bin", counting(200)); w.file("rom/QDisk.bin", counting(100)); },
     "", 1, cannotWriteBack("RDisk.bin", "File too large"), {1000}},
    {"quick disk in a read-only folder", Program::Headless,
     [](Workspace& w) { romFolder(w, "disk_images"); w.file("rom/QDisk.bin", counting(100)); w.file("rom/RDisk.bin", counting(100)); w.mode("rom", 0555); },
     "", 1, cannotWriteBack("QDisk.bin", "Permission denied"), {0, true}},
    {"RAM disk huge", Program::Headless,
     [](Workspace& w) { romFolder(w, "floppy_read"); w.huge("rom/RDisk.bin", counting(256), 1u << 30); },
     "", 0, "", {}, {"rom/PRNfile.bin"}},

    // Tapestat.
    {"no file", Program::Tapestat, [](Workspace&) {}, "",
     1, "usage: Tapestat filename"},
    {"a second file name", Program::Tapestat, [](Workspace& w) { w.file("tape.mzf", mzfFile(1, 0, 0x1200, 0x1200, 0)); },
     "tape.mzf other.mzf", 0, "Tapestat: the argument 'other.mzf' is not used"},
    {"file missing", Program::Tapestat, [](Workspace&) {}, "missing.mzf",
     1, "File missing.mzf open error!"},
    {"name without extension, missing", Program::Tapestat, [](Workspace&) {}, "TEST",
     1, "File TEST.MZF open error!"},
    {"file is a folder", Program::Tapestat, [](Workspace& w) { w.folder("tape.mzf"); }, "tape.mzf",
     1, "File tape.mzf open error!"},
    {"file is a FIFO", Program::Tapestat, [](Workspace& w) { w.fifo("tape.mzf"); }, "tape.mzf",
     1, "File tape.mzf open error!"},
    {"file is a link to a FIFO", Program::Tapestat,
     [](Workspace& w) { w.fifo("fifo"); w.link("tape.mzf", "fifo"); }, "tape.mzf",
     1, "File tape.mzf open error!"},
    {"file unreadable", Program::Tapestat,
     [](Workspace& w) { w.file("tape.mzf", longTape()); w.mode("tape.mzf", 0); }, "tape.mzf",
     1, "File tape.mzf open error!", {0, true}},
    {"file empty", Program::Tapestat, [](Workspace& w) { w.file("tape.mzf", {}); }, "tape.mzf",
     1, "Header incomplete: only 0 of 128 bytes!"},
    {"file huge, no answer", Program::Tapestat,
     [](Workspace& w) { w.huge("tape.mzf", longTape(), 1u << 30); }, "tape.mzf",
     0, "Spatna delka, opravit? [A/ ]: \n"},
    {"cut in a read-only folder", Program::Tapestat,
     [](Workspace& w) { w.folder("ro"); w.file("ro/tape.mzf", longTape()); w.mode("ro", 0555); yes(w); },
     "ro/tape.mzf < yes",
     1, "File ro/tape.mzf write error, file not cut!", {0, true}},
    {"cut on a full disk", Program::Tapestat, [](Workspace& w) { w.file("tape.mzf", longTape()); yes(w); },
     "tape.mzf < yes",
     1, "File tape.mzf write error, file not cut!", {1000}},
    {"cut with the backup's name taken", Program::Tapestat,
     [](Workspace& w) { w.file("tape.mzf", longTape()); w.file("tape.bak", {7}); yes(w); },
     "tape.mzf < yes",
     1, "Backup tape.bak already exists, file not cut!"},
    {"cut with the backup's name a folder", Program::Tapestat,
     [](Workspace& w) { w.file("tape.mzf", longTape()); w.folder("tape.bak"); yes(w); },
     "tape.mzf < yes",
     1, "Backup tape.bak already exists, file not cut!"},

#ifdef DESKTOP_PATH
    // Tavelin, the desktop program: displays that cannot be used.
    {"no display", Program::Desktop, [](Workspace&) {}, "",
     2, "Tavelin: no display is available"},
    {"display without a server", Program::Desktop, [](Workspace&) {}, "DISPLAY=:99",
     2, "Tavelin: no display is available"},
    {"unknown platform", Program::Desktop, [](Workspace&) {}, "QT_QPA_PLATFORM=bogus",
     2, "Tavelin: no display is available"},
    {"Wayland socket without its plugin", Program::Desktop, [](Workspace& w) { w.socket("wayland-0"); },
     "WAYLAND_DISPLAY=\"$PWD/wayland-0\"", 2, "Tavelin: no display is available"},
    {"Wayland socket without its plugin, asked for", Program::Desktop, [](Workspace& w) { w.socket("wayland-0"); },
     "WAYLAND_DISPLAY=\"$PWD/wayland-0\" QT_QPA_PLATFORM=wayland", 2, "Tavelin: no display is available"},
    {"repaint rate out of range and malformed", Program::Desktop,
     [](Workspace& w) { romFolder(w, "floppy_read"); },
     "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy -- -s99999999999999999999 -s -7 -sabc",
     StillRunning, "", {}, {"rom/PRNfile.bin"}},
#endif
    };
    return cases;
}
// clang-format on

const char* programPath(Program program) {
    switch (program) {
    case Program::Headless: return HEADLESS_PATH;
    case Program::Tapestat: return TAPESTAT_PATH;
    case Program::Desktop: break;
    }
#ifdef DESKTOP_PATH
    return DESKTOP_PATH;
#else
    return "";
#endif
}

// The command line of a case, with the program at path: the desktop program's arguments are its
// environment first, then after "--" its own arguments.
std::string commandOf(const BadInput& c, const std::string& path) {
    switch (c.program) {
    case Program::Headless: return quoted(path) + " --run-ms 300 " + c.arguments;
    case Program::Tapestat: return quoted(path) + " " + c.arguments;
    case Program::Desktop: break;
    }
    std::string environment = c.arguments, arguments;
    if (size_t dashes = c.arguments.find("-- "); dashes != std::string::npos) {
        environment = c.arguments.substr(0, dashes);
        arguments = c.arguments.substr(dashes + 3);
    }
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment + " " +
           quoted(path) + " " + arguments;
}

// Whether nobody can execute the file at path: every folder on the way must let others through.
bool nobodyCanRun(const fs::path& path) {
    pid_t child = fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(1);
        _exit(access(path.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The line of the output that holds the expected message, else its first line.
std::string shownLine(const std::string& output, const std::string& message) {
    size_t at = message.empty() ? std::string::npos : output.find(message);
    size_t start = 0;
    if (at != std::string::npos) {
        size_t newline = output.rfind('\n', at);
        start = newline == std::string::npos ? 0 : newline + 1;
    }
    while (start < output.size() && output[start] == '\n') ++start;
    return output.substr(start, output.find('\n', start) - start);
}

std::string outcomeText(const Outcome& o) {
    if (o.signal) return std::string("killed by signal ") + strsignal(o.signal);
    if (o.exitCode == StillRunning) return "still running, stopped";
    return "exit " + std::to_string(o.exitCode);
}

void PrintTo(const BadInput& c, std::ostream* out) {
    *out << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    ScratchDirectory scratch;
    ScratchDirectory programs; // a copy of the program for another user, outside the workspace
};

TEST_P(BadInputTest, GivesItsBehaviourOrAClearMessageAndChangesNoFile) {
    const BadInput& c = GetParam();
    // Another user must reach the workspace, though none of its files.
    chmod(scratch.path().c_str(), 0755);
    Workspace w(scratch.path());
    c.prepare(w);
    Snapshot before = snapshot(w.dir());

    // A case run as another user needs a program that user can reach: the build folder may be
    // closed to others (a build under /root), so a copy in a folder open to all is run.
    std::string path = programPath(c.program);
    if (c.limits.otherUser && geteuid() == 0) {
        fs::path copy = programs.path() / fs::path(path).filename();
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        chmod(programs.path().c_str(), 0755);
        chmod(copy.c_str(), 0755);
        if (!nobodyCanRun(copy))
            GTEST_SKIP() << "nobody cannot reach " << copy << ": the temporary folder is closed";
        path = copy.string();
    }
    double timeout = c.exitCode == StillRunning ? 3.0 : 60.0;
    Outcome o = runIn(w.dir(), commandOf(c, path), c.limits, timeout);
    std::string said = shownLine(o.output, c.message);
    std::printf("  %-45s %s%s%s\n", c.name, outcomeText(o).c_str(), said.empty() ? "" : ": ",
                said.c_str());

    EXPECT_EQ(o.signal, 0) << "crashed: " << o.output;
    EXPECT_EQ(o.exitCode, c.exitCode) << o.output;
    if (!c.message.empty()) {
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }

    // Every file that was there is there as it was; new ones only where the case allows.
    Snapshot after = snapshot(w.dir());
    for (const auto& [name, entry] : before) {
        auto now = after.find(name);
        if (now == after.end()) {
            ADD_FAILURE() << name << " is gone";
            continue;
        }
        bool replaceable =
            std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
        EXPECT_TRUE(replaceable || now->second == entry) << name << " was changed";
    }
    for (const auto& [name, entry] : after) {
        bool allowed = before.count(name) ||
                       std::find(c.created.begin(), c.created.end(), name) != c.created.end();
        EXPECT_TRUE(allowed) << name << " was created";
    }
    if (c.verify) c.verify(w);
    for (const auto& [name, entry] : after) {
        std::error_code error;
        fs::permissions(w / name, fs::perms::owner_all, fs::perm_options::add, error);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BadInputTest, ::testing::ValuesIn(badInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace

#ifdef BENCH_Z80_PATH
namespace {

// A benchmark that cannot run, for want of its data file, fails its program and so `make bench`.
TEST(Benchmarks, AMissingDataFileFailsTheProgram) {
    ScratchDirectory empty;
    ProcessResult r = runCommand("TAVELIN_TEST_DATA_DIR=" + quoted(empty.path().string()) +
                                 " " BENCH_Z80_PATH " 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("zexdoc.com not found in " + empty.path().string()), std::string::npos)
        << r.output;
}

} // namespace
#endif
