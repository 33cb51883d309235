/*
 * Loads the screening phrases and word sets from an XML item list and shares one copy per file
 * path. The XML parser yields pairs of list name and text, which read() sorts into the two lists,
 * ignoring other list names.
 */
#include "extensions/intents/IntentScreeningLists.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace {

std::vector<std::string> splitWords(const std::string& item) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t bar = item.find('|'); bar != std::string::npos;
         start = bar + 1, bar = item.find('|', start))
        words.push_back(item.substr(start, bar - start));
    words.push_back(item.substr(start));
    // "a||b" splits into "a", "" and "b"; the empty word goes, since every text contains it.
    std::erase(words, std::string());
    return words;
}

}  // namespace

IntentScreeningLists IntentScreeningLists::read(const std::string& path) {
    BasicDataXMLParser parser(path);
    parser.setSearchName("list");
    parser.startPasing();
    IntentScreeningLists lists;
    for (const auto& [list, item] : parser.getBasicData()) {
        if (item.empty()) continue;
        if (list == "phrase") {
            lists.phrases.push_back(item);
        } else if (list == "words") {
            std::vector<std::string> words = splitWords(item);
            // An item of bars alone, such as "||", leaves no words and adds no set.
            if (!words.empty()) lists.wordSets.push_back(std::move(words));
        }
    }
    return lists;
}

const IntentScreeningLists& IntentScreeningLists::main() {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const IntentScreeningLists>> byPath;
    const std::string path = fnd::Bundle::mainBundle().pathForResource(kResource, "xml");
    // Held during the read too, so two threads cannot load the same path twice.
    std::lock_guard lock(mutex);
    auto& slot = byPath[path];
    // Empty lists fill the slot as well, so a missing file is logged once per path.
    if (!slot) {
        slot = std::make_unique<const IntentScreeningLists>(read(path));
        if (slot->phrases.empty() && slot->wordSets.empty())
            fnd::Log::error("IntentIntake",
                            std::string("no screening lists in ") + kResource + ".xml");
    }
    return *slot;
}
