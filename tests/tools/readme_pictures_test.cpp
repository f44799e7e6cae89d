// The README's pictures are what scripts/make-screenshots makes with the current build: the
// script runs again into a fresh folder, and every picture must match the committed one pixel
// for pixel, and every one must be shown in the README.
#include "tool_process.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture readPng(const fs::path& path) {
    Picture picture;
    int channels = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (pixels) {
        picture.rgb.assign(pixels, pixels + picture.width * picture.height * 3);
        stbi_image_free(pixels);
    }
    return picture;
}

TEST(ReadmePictures, AreMadeByTheScriptFromTheCurrentBuild) {
    const fs::path source = TAVELIN_SOURCE_DIR;
    const fs::path committed = source / "docs/images";
    ScratchDirectory scratch;
    ProcessResult made =
        runCommand(quoted((source / "scripts/make-screenshots").string()) + " " +
                   quoted(TAVELIN_BUILD_DIR) + " " + quoted(scratch.path().string()) + " 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::vector<std::string> names = {"boot-menu.png", "mz700-text.png",
                                            "mz800-graphics.png"};
    EXPECT_EQ(folderEntries(scratch.path()), names);
    ASSERT_EQ(folderEntries(committed), names) << "docs/images holds exactly the script's pictures";

    std::ifstream readmeFile(source / "README.md");
    std::stringstream readme;
    readme << readmeFile.rdbuf();
    for (const std::string& name : names) {
        Picture fresh = readPng(scratch.path() / name);
        Picture old = readPng(committed / name);
        EXPECT_EQ(fresh.width, 660) << name;
        EXPECT_EQ(fresh.height, 420) << name;
        EXPECT_EQ(old.width, fresh.width) << name;
        EXPECT_EQ(old.height, fresh.height) << name;
        size_t differing = 0;
        for (size_t i = 0; i < std::min(fresh.rgb.size(), old.rgb.size()); i += 3)
            differing += !std::equal(&fresh.rgb[i], &fresh.rgb[i] + 3, &old.rgb[i]);
        EXPECT_EQ(differing, 0u) << name << ": pixels that differ; run scripts/make-screenshots";
        EXPECT_NE(readme.str().find("(docs/images/" + name + ")"), std::string::npos)
            << name << " is not shown in README.md";
    }
}

} // namespace
