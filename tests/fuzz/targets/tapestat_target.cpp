// Tapestat on any file: the report of its header and, when the file holds more data than the
// header says, the cut to that size, answered with yes.
#include "mzf/mzf_header.h"
#include "tests/fuzz/targets/fuzz_support.h"
#include "tests/fuzz/targets/fuzz_targets.h"
#include "tools/tapestat/tapestat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavelin::fuzz {

namespace {

constexpr size_t HeaderSize = MzfHeader::Size;

// What one run wrote to its output and to its error output.
struct TapestatRun {
    int code;
    std::string output;
    std::string errors;
};

TapestatRun runTool(const std::string& path) {
    char* text = nullptr;
    size_t length = 0;
    char* errorText = nullptr;
    size_t errorLength = 0;
    std::FILE* out = open_memstream(&text, &length);
    std::FILE* err = open_memstream(&errorText, &errorLength);
    const char* argv[] = {"Tapestat", path.c_str()};
    int code = tapestat::runTapestat(2, argv, out, err, [] { return 'a'; });
    std::fclose(out);
    std::fclose(err);
    TapestatRun run{code, std::string(text, length), std::string(errorText, errorLength)};
    std::free(text);
    std::free(errorText);
    return run;
}

} // namespace

bool fuzzTapestat(Input input) {
    Checks checks("tapestat");
    ScratchFolder folder;
    // The name has a '.', so the tool takes it as it is; the backup is TAPE.bak.
    const std::string path = folder / "TAPE.mzf";
    writeFile(path, input);
    TapestatRun run = runTool(path);

    const std::string banner = "\nTapestat ver. 1.0    MZF tape file inspector\n\n";
    if (input.size() < HeaderSize) {
        checks.expect(run.code == tapestat::ExitFailure, "a short header fails");
        checks.expect(run.output == banner + tapestat::dump(input) + "\n",
                      "a short header is shown with the bytes it has");
        checks.expect(run.errors == tapestat::incompleteHeaderMessage(input.size()),
                      "a short header is reported as an error");
        checks.expect(folder.entries() == std::vector<std::string>{"TAPE.mzf"},
                      "a short file is left alone");
        return checks.ok();
    }

    std::span<const uint8_t, HeaderSize> header(input.data(), HeaderSize);
    MzfHeader fields = MzfHeader::fromBytes(input);
    checks.expect(shownFileName(fields).size() <= MzfHeader::FileNameLength,
                  "the name stays inside its field");
    // Only the first 50000 data bytes are looked at.
    size_t data = std::min(input.size() - HeaderSize, tapestat::DataBufferSize);
    bool tooLong = fields.size() < data;
    std::string expected = banner + tapestat::headerReport(header);
    if (tooLong)
        expected += "Spatna delka, opravit? [A/ ]: ano\nZkraceno o " +
                    std::to_string(data - fields.size()) + " bytu.";
    checks.expect(run.code == tapestat::ExitNormal, "a whole header ends normally");
    checks.expect(run.output == expected + "\n",
                  "the report, and the question exactly when the file is too long");
    checks.expect(run.errors.empty(), "a whole header and its cut report no error");
    Bytes after = readFile(path);
    if (tooLong) {
        Bytes cut(input.begin(), input.begin() + static_cast<long>(HeaderSize + fields.size()));
        checks.expect(after == cut, "the cut file holds the header and size data bytes");
        checks.expect(readFile(folder / "TAPE.bak") == Bytes(input.begin(), input.end()),
                      "the backup holds the old file");
        checks.expect(folder.entries() == std::vector<std::string>{"TAPE.bak", "TAPE.mzf"},
                      "the cut leaves the file and its backup only");
    } else {
        checks.expect(after == Bytes(input.begin(), input.end()), "a file of its size stays");
        checks.expect(folder.entries() == std::vector<std::string>{"TAPE.mzf"},
                      "nothing else is written");
    }
    return checks.ok();
}

} // namespace tavelin::fuzz
