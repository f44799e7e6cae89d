#include "output_file.h"

#include "files/file_replacement.h"

namespace tavelin {

bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes) {
    FileReplacement file(path);
    return file.create() && file.write(bytes) && file.close() && file.commit();
}

} // namespace tavelin
