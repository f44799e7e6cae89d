#include <cstdio>

namespace {

constexpr const char* Version = "1.0";

void printBanner() {
    std::printf("\nTapestat ver. %s    MZF tape file inspector\n\n", Version);
}

void printUsage() {
    std::printf("usage: Tapestat filename\n\nexample: Tapestat TEST.mzf\n\n");
}

} // namespace

int main(int argc, char** argv) {
    printBanner();
    if (argc < 2) {
        printUsage();
        return 1;
    }
    (void)argv;
    return 0;
}
