#include "app/command_line.h"
#include "app/program.h"
#include "app/program_info.h"
#include "host/qt/program_icon.h"
#include "host/qt/qt_host.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_game_controllers.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt ends the process when its platform plugin finds no display; say why before that happens.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::string name = platform ? platform : "";
    if (name.empty()) return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
    if (name.rfind("xcb", 0) == 0) return environmentSet("DISPLAY");
    if (name.rfind("wayland", 0) == 0) return environmentSet("WAYLAND_DISPLAY");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before anything else, without a display.
    tavelin::InfoRequest info = tavelin::findInfoRequest(argc, argv);
    if (info == tavelin::InfoRequest::Help) std::fputs(tavelin::desktopHelpText(), stdout);
    if (info == tavelin::InfoRequest::Version)
        std::printf("Tavelin %s\n", tavelin::programVersion());
    if (info != tavelin::InfoRequest::None) return tavelin::ExitNormal;
    std::string commandLine = tavelin::joinArguments(argc, argv);
    if (!displayAvailable()) {
        std::fprintf(stderr, "Tavelin: no display is available (DISPLAY and WAYLAND_DISPLAY are "
                             "not set); start it on a desktop session\n");
        return tavelin::ExitNoWindow;
    }
    QApplication application(argc, argv);
    tavelin::setProgramIcon();
    tavelin::QtHost host;
    tavelin::SdlAudio audio;
    tavelin::SdlGameControllers controllers;
    host.setKeySource(&controllers);
    return tavelin::programEntry(host, commandLine, &audio);
}
