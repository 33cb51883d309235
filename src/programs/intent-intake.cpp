// The Intents extension: takes a message text and a hand-over type, keeps
// the screened text in the app group (type 1) or hands it to mirabook.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "extensions/intents/IntentIntake.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Text.h"
#include "platform/host/PlugIn.h"

namespace {

void printUsage() {
    std::printf(
        "usage: intent-intake [--home DIR] [--toss-type N] [--text TEXT]\n"
        "  the text comes from standard input unless --text is given; standard\n"
        "  input keeps it out of the process list, which other users can read.\n"
        "  --toss-type 1 keeps the screened text in the pending message list;\n"
        "  any other type (0 by default) hands it to mirabook.\n");
}

}  // namespace

// Arguments are taken left to right and a repeated flag overwrites the earlier value. Help ends
// with 0 and an unknown argument with 2, both before any input is read.
int main(int argc, char** argv) {
    MessagesIntent intent;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--home") && hasValue) {
            fnd::DataHome::setRoot(argv[++i]);
        } else if (!std::strcmp(argv[i], "--text") && hasValue) {
            intent.text = argv[++i];
        } else if (!std::strcmp(argv[i], "--toss-type") && hasValue) {
            intent.tossType = fnd::text::integerValue(argv[++i]);
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage();
            return 0;
        } else {
            std::fprintf(stderr, "intent-intake: unknown argument '%s'\n", argv[i]);
            printUsage();
            return 2;
        }
    }
    // Read only once every argument has been accepted, so a mistyped flag does not leave the
    // program waiting on standard input. The test is whether a text was set, not its length:
    // --text "" counts as given.
    if (!intent.text) intent.text = host::PlugIn::inputText(std::cin);
    host::PlugIn::start("IntentIntake");
    // Comes after the loop so that a root set by --home applies; on failure the intent is not
    // performed.
    if (!fnd::DataHome::ensureLayout()) return 1;

    // The result of perform becomes the exit status.
    return IntentIntake::perform(intent);
}
