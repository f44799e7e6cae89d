#pragma once

#include "devices/printer.h"
#include "host/host_services.h"
#include "sound/audio_output.h"
#include "storage/cassette.h"

#include <filesystem>
#include <string_view>

namespace tavelin {

inline constexpr const char* ImageFolderName = "rom";
inline constexpr const char* PrinterFile = "PRNfile.bin";

// What the machine is connected to and what is not part of its emulated state: the host, the
// receiver of the host's events, the folder of its image files, the printer's open output file
// and the current tape file. Not copied with a snapshot; every machine has its own.
struct MachineLinks {
    MachineLinks(HostServices& host, HostEvents& events, std::filesystem::path imageFolder)
        : host(host), events(events), imageFolder(std::move(imageFolder)),
          printer(this->imageFolder / PrinterFile) {}

    HostServices& host;
    HostEvents& events;
    std::filesystem::path imageFolder; // the folder "rom" under the start-up directory
    PrinterOutput printer;
    AudioOutput* audio = nullptr; // the sound output, if the run has one
    TapeDeck tape;

    // The path of an image file in the image folder.
    std::filesystem::path imagePath(std::string_view name) const { return imageFolder / name; }
};

} // namespace tavelin
