#pragma once

#include <filesystem>

namespace tavelin::testing {

// Copies the free ROM set and font, as built into build/rom, into the folder. Throws when an
// image has not been built.
void installFreeRomSet(const std::filesystem::path& romFolder);

} // namespace tavelin::testing
