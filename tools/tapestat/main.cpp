#include "tools/tapestat/tapestat.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// One key press without echo: on a terminal, its line discipline is switched off for the one
// byte; otherwise one byte of the standard input. Negative when there is none.
int readKey() {
    unsigned char key;
    termios saved;
    bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ssize_t got = read(STDIN_FILENO, &key, 1);
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? key : -1;
}

} // namespace

int main(int argc, char** argv) {
    // Beyond a file size limit a write fails with an error instead of ending the tool: the cut
    // then reports it and keeps the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    return tavelin::tapestat::runTapestat(argc, argv, stdout, stderr, readKey);
}
