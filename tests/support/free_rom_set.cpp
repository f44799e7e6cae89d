#include "tests/support/free_rom_set.h"

#include <stdexcept>

namespace tavelin::testing {

void installFreeRomSet(const std::filesystem::path& romFolder) {
    for (const char* name : {"MZ700.rom", "MZ700a.rom", "9Z_504M.rom", "CGROM.fon"}) {
        std::filesystem::path image = std::filesystem::path(TAVELIN_FREE_ROM_DIR) / name;
        if (!std::filesystem::exists(image))
            throw std::runtime_error("the free ROM set is not built: " + image.string());
        std::filesystem::copy_file(image, romFolder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace tavelin::testing
