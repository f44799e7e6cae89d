#include "app/font_loader.h"

#include "storage/image_file.h"

#include <algorithm>
#include <optional>

namespace tavelin {

void FontLoader::load(std::span<uint8_t, 4096> cgRam, HostServices& host) {
    FileDialogRequest request{
        FileDialogKind::Open,
        FontOpenTitle,
        {{"soubory fontů (*.FON)", "*.fon"}, {"všechny soubory (*.*)", "*.*"}},
        FontDefaultExtension,
        fontPath_};
    std::optional<std::string> chosen = host.fileDialog(request);
    if (!chosen) return;
    fontPath_ = *chosen;
    std::optional<uintmax_t> size = imageFileSize(fontPath_);
    std::optional<size_t> read;
    if (size) {
        size_t wanted = static_cast<size_t>(std::min<uintmax_t>(*size, cgRam.size()));
        read = readImageFile(fontPath_, cgRam.first(wanted));
        if (read && *read < wanted) read.reset();
    }
    if (!read) host.warningBox(FontErrorCaption, FontErrorText, BeepKind::Information, fontPath_);
}

} // namespace tavelin
