/*
 * Command-line start: it reads the arguments, prepares the data home, loads configuration and
 * texts, then opens the store once and prints its path. The --home root is applied while arguments
 * are read, ahead of ensureLayout. The exit code is 0 on success, 1 when a start step fails and 2
 * for a bad argument.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/DataHome.h"
#include "storage/StoreStack.h"

namespace {

void printUsage() {
    std::printf("usage: mirabook [--home DIR] [--version]\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // A --home with nothing after it fails the bounds test and ends in the unknown-argument
        // branch.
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

    // The first steps of start-up: configuration, texts, the store.
    Config::initSelf();
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    StoreStack stack([] { return PathUtil::dbFilePath(); });
    // The pointer refers to a local of main, so both ways out below clear it.
    StoreStack::setShared(&stack);
    if (auto opened = stack.openMyDB(); !opened || !stack.managedObjectContext()) {
        std::fprintf(stderr, "mirabook: the store could not be opened\n");
        StoreStack::setShared(nullptr);
        return 1;
    }
    std::printf("store: %s\n", stack.dbFilePath().c_str());
    StoreStack::setShared(nullptr);
    return 0;
}
