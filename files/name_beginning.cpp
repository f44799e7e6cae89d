#include "files/name_beginning.h"

namespace tavelin {

std::string_view nameBeginning(std::string_view name, size_t length) {
    if (name.size() <= length) return name;
    // The bytes after the first of a UTF-8 character are 10xxxxxx.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return name.substr(0, length);
}

} // namespace tavelin
