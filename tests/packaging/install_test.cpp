// The install as a user gets it: `cmake --install` into a fresh temporary prefix, then the
// installed programs, the desktop entry with its launcher and the manual pages are used from
// there; and the Debian package holds the same tree under /usr.
#include "tests/tools/tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> FreeRomSet = {"9Z_504M.rom", "CGROM.fon", "MZ700.rom", "MZ700a.rom"};

std::string readText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of a key in the desktop entry's main group.
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessResult install = runCommand(CMAKE_PATH " --install " TAVELIN_BUILD_DIR " --prefix " +
                                           quoted(prefix().string()) + " 2>&1");
        ASSERT_EQ(install.exitCode, 0) << install.output;
        fs::create_directory(scratch.path() / "runtime");
        fs::permissions(scratch.path() / "runtime", fs::perms::owner_all);
    }

    fs::path prefix() const { return scratch.path() / "prefix"; }
    fs::path installed(const std::string& relative) const { return prefix() / relative; }
    // A desktop session's environment with its own home and no display: Qt draws offscreen.
    std::string session(const std::string& command) const {
        return "cd " + quoted(scratch.path().string()) +
               " && env -u XDG_DATA_HOME HOME=" + quoted((scratch.path() / "home").string()) +
               " XDG_RUNTIME_DIR=" + quoted((scratch.path() / "runtime").string()) +
               " QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy " + command;
    }
    std::string launcher() const {
        return entryValue(readText(installed("share/applications/tavelin.desktop")), "Exec");
    }
    fs::path userRoms() const { return scratch.path() / "home/.local/share/tavelin/rom"; }

    ScratchDirectory scratch;
};

TEST_F(InstallTest, InstallsTheProgramsTheFreeSetTheDesktopFilesAndTheManualPages) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(prefix()))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), prefix()).string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected = {
        "bin/Tapestat",
        "bin/Tavelin",
        "bin/Tavelin-headless",
        "libexec/tavelin/tavelin-start",
        "share/applications/tavelin.desktop",
        "share/icons/hicolor/128x128/apps/tavelin.png",
        "share/icons/hicolor/256x256/apps/tavelin.png",
        "share/icons/hicolor/32x32/apps/tavelin.png",
        "share/icons/hicolor/64x64/apps/tavelin.png",
        "share/man/man1/Tapestat.1",
        "share/man/man1/Tavelin-headless.1",
        "share/man/man1/Tavelin.1",
        "share/tavelin/rom/9Z_504M.rom",
        "share/tavelin/rom/CGROM.fon",
        "share/tavelin/rom/MZ700.rom",
        "share/tavelin/rom/MZ700a.rom",
    };
    EXPECT_EQ(files, expected);
    for (const std::string& image : FreeRomSet)
        EXPECT_EQ(readBytes(installed("share/tavelin/rom/" + image)),
                  readBytes(fs::path(TAVELIN_BUILD_DIR) / "rom" / image))
            << image;
    for (const char* program :
         {"bin/Tavelin", "bin/Tapestat", "bin/Tavelin-headless", "libexec/tavelin/tavelin-start"})
        EXPECT_NE(fs::status(installed(program)).permissions() & fs::perms::owner_exec,
                  fs::perms::none)
            << program;
}

TEST_F(InstallTest, InstalledProgramsRunWithTheInstalledFreeSet) {
    ProcessResult tapestat = runCommand(installed("bin/Tapestat").string() + " --version");
    EXPECT_EQ(tapestat.exitCode, 0);
    EXPECT_EQ(tapestat.output, "Tapestat ver. 1.0\n");
    ProcessResult headless = runCommand(installed("bin/Tavelin-headless").string() + " --version");
    EXPECT_EQ(headless.exitCode, 0);
    EXPECT_EQ(headless.output, "Tavelin-headless " TAVELIN_VERSION "\n");

    // The free set as installed boots to the upper ROM's start-up menu, with no warning box.
    ProcessResult boot = runCommand(installed("bin/Tavelin-headless").string() + " --rom-dir " +
                                    quoted(installed("share/tavelin/rom").string()) +
                                    " --run-ms 3000 --until-text 'PRESS C OR M' 2>&1");
    EXPECT_EQ(boot.exitCode, 0) << boot.output;
    EXPECT_EQ(boot.output, "");
}

// The launcher that the desktop entry starts prepares the user's folder under the XDG data home
// and starts Tavelin there, which then finds its ROMs: a missing one would show a warning box
// and its path on standard error.
TEST_F(InstallTest, TheDesktopEntryStartsTavelinInTheUsersFolderWithTheFreeSet) {
    ASSERT_EQ(launcher(), installed("libexec/tavelin/tavelin-start").string());
    ProcessResult run = runCommand(session("sh -c '" + launcher() +
                                           " 2> errors & pid=$!; sleep 2; kill -0 $pid && "
                                           "echo running; kill $pid; wait $pid; cat errors'"));
    // Qt's offscreen platform has notes of its own on standard error; ours begin with the
    // program's name.
    std::string ours;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line == "running" || line.rfind("Tavelin", 0) == 0) ours += line + "\n";
    std::string copied;
    for (const std::string& image : FreeRomSet)
        copied += "Tavelin: " + (userRoms() / image).string() + ": copied from the free ROM set\n";
    EXPECT_EQ(ours, "running\n" + copied) << run.output;
    for (const std::string& image : FreeRomSet)
        EXPECT_EQ(readBytes(userRoms() / image), readBytes(installed("share/tavelin/rom/" + image)))
            << image;
}

TEST_F(InstallTest, TheLauncherNeverReplacesAUsersFileAndHonoursXdgDataHome) {
    // The user's own monitor ROM, a link of theirs that leads nowhere, and a lost font file.
    fs::create_directories(userRoms());
    writeBytes(userRoms() / "MZ700a.rom", {1, 2, 3});
    fs::create_symlink("elsewhere/9Z_504M.rom", userRoms() / "9Z_504M.rom");
    ProcessResult run = runCommand(session(launcher() + " --version 2>&1"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find((userRoms() / "CGROM.fon").string() + ": copied"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("MZ700a.rom: copied"), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(userRoms() / "MZ700a.rom"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_symlink(userRoms() / "9Z_504M.rom"));
    EXPECT_EQ(readBytes(userRoms() / "CGROM.fon"),
              readBytes(installed("share/tavelin/rom/CGROM.fon")));
    EXPECT_EQ(folderEntries(userRoms()), FreeRomSet); // no temporary copy left behind

    fs::path dataHome = scratch.path() / "data";
    ProcessResult elsewhere = runCommand(session("XDG_DATA_HOME=" + quoted(dataHome.string()) +
                                                 " " + launcher() + " --version 2>/dev/null"));
    EXPECT_EQ(elsewhere.exitCode, 0);
    EXPECT_EQ(folderEntries(dataHome / "tavelin/rom"), FreeRomSet);
}

TEST_F(InstallTest, TheDesktopEntryValidatesAndNamesTheInstalledIcon) {
    fs::path entry = installed("share/applications/tavelin.desktop");
    ProcessResult validate = runCommand(
        "command -v desktop-file-validate > /dev/null || { echo 'desktop-file-validate is not "
        "installed: scripts/install-deps installs desktop-file-utils'; exit 127; }; "
        "desktop-file-validate " +
        quoted(entry.string()) + " 2>&1");
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
    std::string text = readText(entry);
    EXPECT_EQ(entryValue(text, "Icon"), "tavelin");
    EXPECT_TRUE(fs::exists(installed("share/icons/hicolor/256x256/apps/tavelin.png")));
}

TEST_F(InstallTest, TheManualPagesRenderWithoutWarnings) {
    for (const char* page : {"Tavelin", "Tapestat", "Tavelin-headless"}) {
        fs::path file = installed(std::string("share/man/man1/") + page + ".1");
        ProcessResult render = runCommand("MANWIDTH=80 man --warnings -l " + quoted(file.string()) +
                                          " 2>&1 >/dev/null");
        EXPECT_EQ(render.exitCode, 0) << page;
        EXPECT_EQ(render.output, "") << page;
        ProcessResult text =
            runCommand("MANWIDTH=80 man -l " + quoted(file.string()) + " 2>/dev/null");
        EXPECT_NE(text.output.find(std::string("NAME\n       ") + page + " - "), std::string::npos)
            << text.output;
        EXPECT_NE(text.output.find("--version"), std::string::npos) << page;
        // man finds it by name in the installed tree.
        ProcessResult where =
            runCommand("man -M " + quoted(installed("share/man").string()) + " -w " + page);
        EXPECT_EQ(where.output, file.string() + "\n") << page;
    }
    ProcessResult headless = runCommand(
        "MANWIDTH=80 man -l " + quoted(installed("share/man/man1/Tavelin-headless.1").string()) +
        " 2>/dev/null");
    EXPECT_NE(headless.output.find(installed("share/tavelin/rom").string()), std::string::npos)
        << "the page names the installed free set";
}

TEST_F(InstallTest, TheDebianPackageHoldsTheSameTreeUnderUsr) {
    fs::path out = scratch.path() / "package";
    ProcessResult pack = runCommand("cd " TAVELIN_BUILD_DIR " && " CPACK_PATH " -G DEB -B " +
                                    quoted(out.string()) + " 2>&1");
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    ProcessResult architecture = runCommand("dpkg --print-architecture");
    ASSERT_EQ(architecture.exitCode, 0);
    std::string arch = architecture.output.substr(0, architecture.output.find('\n'));
    fs::path deb = out / ("tavelin_" TAVELIN_VERSION "_" + arch + ".deb");
    ProcessResult contents = runCommand("dpkg-deb --fsys-tarfile " + quoted(deb.string()) +
                                        " | tar -t | grep -v '/$' | sort");
    std::string expected;
    for (const auto& entry : fs::recursive_directory_iterator(prefix()))
        if (!entry.is_directory())
            expected += "./usr/" + fs::relative(entry.path(), prefix()).string() + "\n";
    ProcessResult sorted = runCommand("printf %s " + tavelin::tools::quoted(expected) + " | sort");
    EXPECT_EQ(contents.output, sorted.output);
    ProcessResult depends = runCommand("dpkg-deb -f " + quoted(deb.string()) + " Depends");
    for (const char* package : {"qt6-qpa-plugins", "libqt6widgets6", "libsdl2-2.0-0"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << depends.output;
    // The entry in the package names the launcher where the package puts it.
    ProcessResult entry = runCommand("dpkg-deb --fsys-tarfile " + quoted(deb.string()) +
                                     " | tar -xO ./usr/share/applications/tavelin.desktop");
    EXPECT_EQ(entryValue(entry.output, "Exec"), "/usr/libexec/tavelin/tavelin-start");
}

} // namespace
