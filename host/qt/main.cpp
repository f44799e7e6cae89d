#include "app/command_line.h"
#include "app/program.h"
#include "app/program_info.h"
#include "host/qt/program_icon.h"
#include "host/qt/qt_host.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_game_controllers.h"
#include "host/termination_signals.h"

#include <QApplication>
#include <csignal>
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

const char* environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A display that is named but cannot be used (no server behind DISPLAY, an unknown
// QT_QPA_PLATFORM, a Wayland socket without Qt's plugin for it) makes Qt's start-up end the
// process with a fatal message and an abort. While the application starts, that ends here
// instead, as without a display; Qt's own warnings before it say what failed.
void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        return;
    }
    std::fprintf(stderr,
                 "Tavelin: no display is available: the display cannot be opened (DISPLAY='%s', "
                 "WAYLAND_DISPLAY='%s', QT_QPA_PLATFORM='%s'); start it on a desktop session\n",
                 environmentText("DISPLAY"), environmentText("WAYLAND_DISPLAY"),
                 environmentText("QT_QPA_PLATFORM"));
    std::_Exit(tavelin::ExitNoWindow);
}

} // namespace

int main(int argc, char** argv) {
    // Beyond a file size limit a write fails with an error, which every writer handles, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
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
    QtMessageHandler qtMessageHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    tavelin::setProgramIcon();
    tavelin::QtHost host;
    tavelin::SdlAudio audio;
    tavelin::SdlGameControllers controllers;
    host.setKeySource(&controllers);
    tavelin::catchTerminationSignals();
    host.watchTerminationSignals();
    int code = tavelin::programEntry(host, commandLine, &audio);
    // Ended by a signal, after the disk images were written back: the shell's usual code.
    if (int signal = tavelin::caughtTerminationSignal()) return 128 + signal;
    return code;
}
