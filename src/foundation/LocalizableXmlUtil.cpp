/*
 * Reads the XML string resources into two tables, the localised one and the Base one, and answers
 * lookups from the first that has the key. Loading builds a complete new pair and swaps it in
 * under a mutex; each lookup takes a counted reference to the current pair and searches it without
 * the lock.
 */
#include "foundation/LocalizableXmlUtil.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"

namespace {

struct Tables {
    LocalizableXmlUtil::Table localized;
    LocalizableXmlUtil::Table base;
};

// Loaded once and then only read; held behind a pointer so a reload (tests,
// tools) never changes a table that a reader on another thread is using.
std::mutex& tablesMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<const Tables>& currentTables() {
    // Starts with an empty pair, so a lookup before loading finds no key and returns an empty text
    // instead of following a null pointer.
    static std::shared_ptr<const Tables> tables = std::make_shared<Tables>();
    return tables;
}

std::shared_ptr<const Tables> snapshot() {
    // The lock covers only the copying of the pointer. The copy keeps that pair alive even if a
    // reload replaces it meanwhile.
    std::lock_guard lock(tablesMutex());
    return currentTables();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never scanned again and the
    // loop ends even if `to` contains `from`.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The display form of a text as the resource format writes it.
void convert(std::string& text) {
    // Position numbers are dropped: "%1$s: %2$d" becomes "%@: %d". Callers must therefore pass
    // arguments in the order in which the text shows them.
    replaceAll(text, "\\n", "\n");
    replaceAll(text, "%1$s", "%@");
    replaceAll(text, "%2$s", "%@");
    replaceAll(text, "%1$d", "%d");
    replaceAll(text, "%2$d", "%d");
    replaceAll(text, "\\'", "'");
    replaceAll(text, "\\\"", "\"");
}

}  // namespace

void LocalizableXmlUtil::appLocalizableXmlFilePasing() {
    const fnd::Bundle& bundle = fnd::Bundle::mainBundle();
    Table localized = parsing(bundle.pathForResource("LocalizableXml", "xml"), true);
    Table base;
    // Without a Base folder the second table stays empty and lookups rely on the localised one
    // alone.
    std::string baseFolder = bundle.pathForResource("Base", "lproj");
    if (!baseFolder.empty())
        base = parsing((std::filesystem::path(baseFolder) / "LocalizableXml.xml").string(), true);
    setTables(std::move(localized), std::move(base));
}

LocalizableXmlUtil::Table LocalizableXmlUtil::parsing(const std::string& path, bool isReplace) {
    BasicDataXMLParser parser(path);
    parser.setSearchElement("string");
    parser.setSearchName("name");
    parser.setExceptionElement("u");
    parser.startPasing();
    Table table;
    for (const auto& [key, text] : parser.getBasicData()) {
        if (key.empty()) continue;
        std::string value = text;
        if (isReplace && !value.empty()) convert(value);
        // When a name occurs twice, the later entry wins.
        table.insert_or_assign(key, std::move(value));
    }
    return table;
}

LocalizableXmlUtil::Table LocalizableXmlUtil::parsing(const std::string& path) {
    return parsing(path, false);
}

std::string LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(const std::string& key) {
    auto tables = snapshot();
    // A key that is present with an empty text counts as found, so the Base text is not used for
    // it.
    if (auto it = tables->localized.find(key); it != tables->localized.end()) return it->second;
    if (auto it = tables->base.find(key); it != tables->base.end()) return it->second;
    return {};
}

void LocalizableXmlUtil::setTables(Table localized, Table base) {
    // The new pair is built before the lock is taken, so readers wait only for the pointer swap.
    auto tables = std::make_shared<Tables>(Tables{std::move(localized), std::move(base)});
    std::lock_guard lock(tablesMutex());
    currentTables() = std::move(tables);
}
