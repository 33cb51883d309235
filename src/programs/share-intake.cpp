// The share extension: takes a shared text (an argument or standard input)
// and shared files (paths), each as one share request, and saves them into
// the app group as the share sheet's Save button does.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "extensions/share/ShareViewController.h"
#include "platform/foundation/DataHome.h"
#include "platform/host/PlugIn.h"

namespace {

void printUsage() {
    std::printf(
        "usage: share-intake [--home DIR] [--text TEXT] [FILE...]\n"
        "  saves the text (standard input when neither a text nor a file is given)\n"
        "  into the pending message list, and each txt or tsv file into the app group\n");
}

// Runs one share request as a person who presses Save at once would.
bool share(host::ExtensionItem item, const std::string& what) {
    auto context =
        std::make_shared<host::ExtensionContext>(std::vector<host::ExtensionItem>{std::move(item)});
    auto sheet = std::make_shared<ShareViewController>(context);
    sheet->loadViewIfNeeded();
    sheet->viewWillAppear(false);
    sheet->viewDidAppear(false);
    sheet->view()->layoutIfNeeded();
    if (!sheet->btnSavePaste()->isEnabled()) {
        std::fprintf(stderr, "share-intake: %s: nothing to save\n", what.c_str());
        return false;
    }
    sheet->btnSavePaste()->tap();
    const std::string message = sheet->lblMessage()->text();
    if (!message.empty()) {
        std::fprintf(stderr, "share-intake: %s: %s\n", what.c_str(), message.c_str());
        return false;
    }
    const bool isFile = sheet->attachmentItem() != nullptr;
    // A stored file turns Save off and a stored text ends the request; a
    // file that could not be read leaves the sheet as it was.
    const bool saved =
        isFile ? !sheet->btnSavePaste()->isEnabled() : sheet->extensionContext()->isCompleted();
    if (!saved) {
        std::fprintf(stderr, "share-intake: %s: could not be read\n", what.c_str());
        return false;
    }
    std::printf("%s: %s\n", what.c_str(), isFile ? sheet->textView()->text().c_str() : "saved");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> text;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--home") && i + 1 < argc) {
            fnd::DataHome::setRoot(argv[++i]);
        } else if (!std::strcmp(argv[i], "--text") && i + 1 < argc) {
            text = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage();
            return 0;
        } else if (!std::strcmp(argv[i], "--")) {
            for (++i; i < argc; ++i) files.emplace_back(argv[i]);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "share-intake: unknown argument '%s'\n", argv[i]);
            printUsage();
            return 2;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (!text && files.empty()) text = host::PlugIn::inputText(std::cin);
    host::PlugIn::start("ShareIntake");
    if (!fnd::DataHome::ensureLayout()) return 1;

    bool allSaved = true;
    if (text) allSaved = share({*text, {}}, "text") && allSaved;
    for (const std::string& file : files)
        allSaved = share({std::nullopt, {host::ItemProvider::withFileURL(file)}}, file) && allSaved;
    return allSaved ? 0 : 1;
}
