/*
 * Gives a plug-in program its identifier, its bundle of resources and the text from its input.
 */
#include "platform/host/PlugIn.h"

#include <istream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace host {

void PlugIn::start(std::string_view suffix) {
    fnd::Bundle& main = fnd::Bundle::mainBundle();
    // Without this reset, a second start() would add its suffix to the first one's.
    main.setBundleIdentifier({});  // back to the build setting
    main.setBundleIdentifier(main.bundleIdentifier() + "." + std::string(suffix));
}

std::string PlugIn::inputText(std::istream& in) {
    std::string text(std::istreambuf_iterator<char>(in), {});
    // Just one line break goes: "a\n\n" becomes "a\n".
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

fnd::Bundle& PlugIn::bundle(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<fnd::Bundle>, std::less<>> bundles;
    std::lock_guard lock(mutex);
    auto it = bundles.find(name);
    if (it == bundles.end()) {
        const std::filesystem::path folder =
            fnd::Bundle::mainBundle().bundlePath() / "PlugIns" / std::string(name);
        std::error_code ec;
        // A missing folder is stored as a null entry, so the disk is asked once per name and a
        // folder made later goes unnoticed. Entries are never removed, which keeps the returned
        // references valid.
        std::unique_ptr<fnd::Bundle> made;
        if (std::filesystem::is_directory(folder, ec)) made = std::make_unique<fnd::Bundle>(folder);
        it = bundles.emplace(std::string(name), std::move(made)).first;
    }
    return it->second ? *it->second : fnd::Bundle::mainBundle();
}

}  // namespace host
