#include "tools/tapestat/tapestat.h"

#include "files/file_replacement.h"
#include "files/name_beginning.h"
#include "files/printable_text.h"
#include "files/regular_file.h"
#include "files/written_file.h"
#include "mzf/mzf_header.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>

namespace tavelin::tapestat {

namespace {

constexpr size_t DumpRowLength = 16;

void appendFormat(std::string& text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    size_t start = text.size();
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, arguments);
    text.pop_back();
    va_end(arguments);
}

void print(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// An error goes to its own stream, after what the report has written so far.
void printError(std::FILE* out, std::FILE* err, const std::string& text) {
    std::fflush(out);
    print(err, text);
}

// "File NAME open error!" and the like, with the name shown safely.
std::string namedMessage(const char* format, const std::string& name) {
    std::string text;
    appendFormat(text, format, printableText(name).c_str());
    return text;
}

// Row r of the dump: its offset, the bytes in hex, then the bytes as characters. A row with
// fewer than 16 bytes keeps the character column in its place.
void appendDumpRow(std::string& text, size_t row, std::span<const uint8_t> bytes) {
    appendFormat(text, "%1X0    ", static_cast<unsigned>(row));
    for (size_t i = 0; i < DumpRowLength; ++i) {
        if (i < bytes.size())
            appendFormat(text, "%02X ", bytes[i]);
        else
            text += "   ";
    }
    text += "  ";
    for (uint8_t byte : bytes) {
        uint8_t shown = sharpToAscii(byte);
        text += shown < 0x20 || shown > 0x7E ? '.' : static_cast<char>(shown);
    }
    text += '\n';
}

void printBanner(std::FILE* out) {
    std::fprintf(out, "\nTapestat ver. %s    MZF tape file inspector\n\n", Version);
}

constexpr const char* Usage = "usage: Tapestat filename\n\nexample: Tapestat TEST.mzf\n\n";

void printHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: Tapestat filename\n"
                 "Shows the header of an MZF tape file of the Sharp MZ-700 and MZ-800: its name,\n"
                 "kind, size, load, end and start addresses, and a hex and character dump of its\n"
                 "128 bytes. \".MZF\" is appended to a name that has no '.' in it.\n"
                 "When the file holds more data than the header's size says, Tapestat asks\n"
                 "\"Spatna delka, opravit? [A/ ]: \"; the key A cuts the file to its size and\n"
                 "keeps the old file beside it as NAME.bak (the name up to its first '.' or\n"
                 "blank after those it starts with: .hidden.mzf keeps .hidden.bak); any other\n"
                 "key leaves it as it is. A symbolic link stays: the file it names is cut, and\n"
                 "the backup goes beside that file. A cut never loses data: when the backup\n"
                 "name is taken or a step fails, the file stays as it was.\n"
                 "Errors go to the standard error. Exit code 0 after a normal run, 1 after the\n"
                 "usage text, an open error, a file shorter than a header or a failed cut.\n"
                 "  --help      this text\n"
                 "  --version   the version\n"
                 "A file named like an option is reached as ./--help.\n");
}

const char* cutFailureFormat(CutResult result) {
    switch (result) {
    case CutResult::WriteFailed: return "File %s write error, file not cut!\n";
    case CutResult::BackupExists: return "Backup %s already exists, file not cut!\n";
    default: return "File %s rename error, file not cut!\n";
    }
}

// Asks whether to cut the file to its header's size, and cuts it on 'A' or 'a'.
int offerCut(const std::string& path, std::span<const uint8_t> header,
             std::span<const uint8_t> data, uint16_t size, std::FILE* out, std::FILE* err,
             const std::function<int()>& readKey) {
    std::fprintf(out, "Spatna delka, opravit? [A/ ]: ");
    std::fflush(out);
    int key = readKey();
    if (key != 'A' && key != 'a') return ExitNormal;
    std::fprintf(out, "ano\n");
    // Through a link, the file it names is cut and keeps its backup beside it.
    std::optional<std::filesystem::path> file = writtenFile(path);
    std::string backup = backupPath(file ? file->string() : path);
    CutResult result = cutTape(path, backup, header, data.first(size));
    if (result != CutResult::Cut) {
        printError(out, err,
                   namedMessage(cutFailureFormat(result),
                                result == CutResult::BackupExists ? backup : path));
        return ExitFailure;
    }
    std::fprintf(out, "Zkraceno o %d bytu.", static_cast<int>(data.size() - size));
    return ExitNormal;
}

} // namespace

std::string tapePath(std::string_view argument) {
    std::string path(argument);
    if (path.find('.') == std::string::npos) path += ".MZF";
    return path;
}

std::string backupPath(std::string_view path) {
    size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    std::string_view folder = path.substr(0, nameStart);
    std::string_view name = path.substr(nameStart);
    // The dots and blanks a name starts with are part of it, as in ".hidden.mzf".
    size_t start = name.find_first_not_of(". ");
    if (start != std::string_view::npos) name = name.substr(0, name.find_first_of(". ", start));
    constexpr std::string_view Ending = ".bak";
    name = nameBeginning(name, NAME_MAX - Ending.size());
    return std::string(folder) + std::string(name) + std::string(Ending);
}

std::string dump(std::span<const uint8_t> bytes) {
    std::string text;
    for (size_t row = 0; row * DumpRowLength < bytes.size(); ++row)
        appendDumpRow(text, row,
                      bytes.subspan(row * DumpRowLength,
                                    std::min(DumpRowLength, bytes.size() - row * DumpRowLength)));
    return text;
}

std::string headerReport(std::span<const uint8_t, 128> bytes) {
    MzfHeader header = MzfHeader::fromBytes(bytes);
    std::string text;
    appendFormat(text, "Filename: \"%s\"  : %.3s - ", printableText(shownFileName(header)).c_str(),
                 std::string(attributeName(header.attribute())).c_str());
    text += kindDescription(header.attribute(), header.loadAddress());
    uint16_t end = static_cast<uint16_t>(header.loadAddress() + header.size() - 1);
    appendFormat(text, "Size: %5u    Load: 0x%04X    End: 0x%04X    Exec: 0x%04X\n\n",
                 header.size(), header.loadAddress(), end, header.execAddress());
    return text + dump(bytes);
}

std::string incompleteHeaderMessage(size_t bytes) {
    std::string text;
    appendFormat(text, "Header incomplete: only %u of %u bytes!\n", static_cast<unsigned>(bytes),
                 static_cast<unsigned>(MzfHeader::Size));
    return text;
}

CutResult cutTape(const std::string& path, const std::string& backup,
                  std::span<const uint8_t> header, std::span<const uint8_t> data) {
    // Through a symbolic link, the file it names is the one moved to the backup and replaced;
    // the link stays.
    FileReplacement file(path);
    if (!(file.create() && file.write(header) && file.write(data) && file.close()))
        return CutResult::WriteFailed;
    const char* old = file.target().c_str();
    if (renameat2(AT_FDCWD, old, AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) != 0)
        return errno == EEXIST ? CutResult::BackupExists : CutResult::RenameFailed;
    if (!file.commit()) {
        std::rename(backup.c_str(), old);
        return CutResult::RenameFailed;
    }
    return CutResult::Cut;
}

int runTapestat(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                const std::function<int()>& readKey) {
    for (int unused = 2; unused < argc; ++unused)
        print(err, namedMessage("Tapestat: the argument '%s' is not used\n", argv[unused]));
    std::string_view option = argc >= 2 ? argv[1] : "";
    if (option == "--version") {
        std::fprintf(out, "Tapestat ver. %s\n", Version);
        return ExitNormal;
    }
    printBanner(out);
    if (option == "--help") {
        printHelp(out);
        return ExitNormal;
    }
    if (argc < 2) {
        printError(out, err, Usage);
        return ExitFailure;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[DataBufferSize]);
    if (!data) return ExitFailure;

    std::string path = tapePath(argv[1]);
    // Only a regular file is read: a FIFO would wait for a writer, a folder holds no tape.
    std::FILE* file = openRegularFile(path, "rb");
    if (!file) {
        printError(out, err, namedMessage("File %s open error!\n", path));
        return ExitFailure;
    }
    uint8_t header[MzfHeader::Size];
    size_t headerBytes = std::fread(header, 1, sizeof header, file);
    size_t n = std::fread(data.get(), 1, DataBufferSize, file);
    // A file that opens but cannot be read is reported as one that does not open.
    bool readError = std::ferror(file);
    std::fclose(file);
    if (readError) {
        printError(out, err, namedMessage("File %s open error!\n", path));
        return ExitFailure;
    }

    if (headerBytes < MzfHeader::Size) {
        printError(out, err, incompleteHeaderMessage(headerBytes));
        print(out, dump(std::span(header, headerBytes)) + "\n");
        return ExitFailure;
    }
    print(out, headerReport(header));
    int code = ExitNormal;
    uint16_t size = MzfHeader::fromBytes(header).size();
    if (size < n) code = offerCut(path, header, std::span(data.get(), n), size, out, err, readKey);
    if (code == ExitNormal) std::fprintf(out, "\n");
    return code;
}

} // namespace tavelin::tapestat
