#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tavelin::tapestat {

// Tapestat shows the header of one MZF tape file: its fields, then a hex and character dump of
// the 128 bytes. A file that holds more data than the header's size says is offered a cut to
// that size, keeping the old file under a backup name.

inline constexpr const char* Version = "1.0";
// At most this many data bytes are read behind the header.
inline constexpr size_t DataBufferSize = 50000;

inline constexpr int ExitNormal = 0;
inline constexpr int ExitFailure = 1;

// The file the argument names: ".MZF" is appended when it contains no '.' at all.
std::string tapePath(std::string_view argument);

// The backup of a path, in the same folder: its file-name part cut at the first '.' or blank
// after the dots and blanks it starts with (".hidden.mzf" gives ".hidden.bak", ".mzf" gives
// ".mzf.bak"), shortened to fit the file system's limit on a name, with ".bak" appended.
std::string backupPath(std::string_view path);

// The hex and character dump of bytes, 16 to a row.
std::string dump(std::span<const uint8_t> bytes);

// The field line and the dump of a whole header. The name's bytes outside printable ASCII are
// shown as \xNN, so that no header can send a terminal commands.
std::string headerReport(std::span<const uint8_t, 128> header);

// The error for a file of only bytes bytes, shorter than a header; the dump of those follows it
// on the output.
std::string incompleteHeaderMessage(size_t bytes);

enum class CutResult { Cut, WriteFailed, BackupExists, RenameFailed };

// Rewrites path to the header and data without ever losing the old contents: the new file is
// written beside it first, then the old file is moved to backup (never over an existing file),
// then the new one into its place. A symbolic link is followed: the file it names is moved and
// replaced, and the link stays. Any failure leaves path as it was.
CutResult cutTape(const std::string& path, const std::string& backup,
                  std::span<const uint8_t> header, std::span<const uint8_t> data);

// The whole tool: arguments as main gets them, the output for the report, the one for errors,
// and the key reader, which returns the key pressed or a negative value when there is none.
// Returns the exit code. "--help" as the argument prints the banner and what the tool does,
// "--version" the version line alone; both end with exit code 0. An argument after the first
// is not used, and each one is named on the error output. Every name the tool shows, from the
// header or from its arguments, has its bytes outside printable ASCII written as \xNN.
int runTapestat(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                const std::function<int()>& readKey);

} // namespace tavelin::tapestat
