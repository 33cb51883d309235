#include <cstdio>
#include <cstring>
#include <string>

#include "platform/foundation/DataHome.h"

namespace {

void printUsage() {
    std::printf("usage: mirabook [--home DIR] [--version]\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--home") && i + 1 < argc) {
            fnd::DataHome::setRoot(argv[++i]);
        } else if (!std::strcmp(argv[i], "--version")) {
            std::printf("mirabook %s\n", MB_VERSION);
            return 0;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage();
            return 0;
        } else {
            std::fprintf(stderr, "mirabook: unknown argument '%s'\n", argv[i]);
            printUsage();
            return 2;
        }
    }
    if (!fnd::DataHome::ensureLayout()) return 1;
    std::printf("mirabook %s\n", MB_VERSION);
    std::printf("data home: %s\n", fnd::DataHome::root().c_str());
    return 0;
}
