#include "messages/SmsCategory.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "foundation/BasicDataXMLParser.h"
#include "messages/SmsParsing.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace {

// Where the main bundle keeps the list. Looking it up tries a file in each
// localisation folder, and a parser is made per message: the answer is kept
// for as long as the bundle folder and the device settings stay the same.
std::string listPath() {
    struct Found {
        std::filesystem::path bundle;
        uint64_t generation = 0;
        std::string path;
    };
    static std::mutex mutex;
    static std::optional<Found> found;
    const fnd::Bundle& bundle = fnd::Bundle::mainBundle();
    const auto folder = bundle.bundlePath();
    const uint64_t generation = fnd::Device::generation();
    std::lock_guard lock(mutex);
    if (found && found->generation == generation && found->bundle.native() == folder.native() &&
        !found->path.empty())
        return found->path;
    found = Found{folder, generation, bundle.pathForResource(SmsParsing::kCategoryResource, "xml")};
    return found->path;
}

// The list of a file, read again only when the file changes, so that one
// parser per message neither reads the file nor splits its rows each time.
std::shared_ptr<const SmsCategory::List> listOf(const std::string& path) {
    // Modification time and size, read with one call.
    using Stamp = std::tuple<time_t, long, off_t>;
    struct Cached {
        Stamp stamp;
        std::shared_ptr<const SmsCategory::List> list;
    };
    static std::mutex mutex;
    static std::map<std::string, Cached> cache;
    static const auto empty = std::make_shared<const SmsCategory::List>();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return empty;
    const Stamp stamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size};
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == stamp) return it->second.list;
    BasicDataXMLParser parser(path);
    parser.startPasing();
    auto list = std::make_shared<SmsCategory::List>();
    for (const auto& entry : parser.getBasicData()) {
        list->rows.push_back(entry.second);
        auto fields = fnd::text::componentsSeparatedBy(entry.second, ";");
        if (fields.size() == 3) {
            list->hints.push_back({fields[0], fields[1], fields[2]});
            list->keywordOnBytes.push_back(!fields[2].empty() &&
                                           fnd::text::searchesOnBytes(fields[2]));
        }
    }
    list->indexed = std::all_of(list->keywordOnBytes.begin(), list->keywordOnBytes.end(),
                                [](bool b) { return b; });
    if (list->indexed) {
        std::vector<std::string> keywords;
        for (const auto& hint : list->hints) keywords.push_back(hint[2]);
        list->keywords = SmsNameIndex(std::move(keywords));
    }
    cache[path] = Cached{stamp, list};
    return list;
}

// The main bundle's list, kept while the bundle folder and the device
// settings stay the same (as the word lists are): a parser is made per
// message, and looking the file up and reading its stamp cost a system call
// each time.
std::shared_ptr<const SmsCategory::List> mainList() {
    struct Kept {
        uint64_t bundle = 0;
        uint64_t generation = 0;
        std::shared_ptr<const SmsCategory::List> list;
    };
    thread_local std::optional<Kept> kept;
    const uint64_t folder = fnd::Bundle::mainBundle().pathGeneration();
    const uint64_t generation = fnd::Device::generation();
    if (kept && kept->generation == generation && kept->bundle == folder) return kept->list;
    auto list = listOf(listPath());
    // A missing file is looked for again at the next parser.
    if (!list->rows.empty()) kept = Kept{folder, generation, list};
    return list;
}

}  // namespace

SmsCategory::SmsCategory() : list_(mainList()) {}

SmsCategory::SmsCategory(const std::string& path) : list_(listOf(path)) {}

std::optional<std::pair<std::string, std::string>> SmsCategory::findCategoryString(
    std::string_view text) const {
    // The text is read once for the byte test, not once per keyword.
    const bool textOnBytes = fnd::text::searchesOnBytes(text);
    if (textOnBytes && list_->indexed) {
        // One pass over the text finds the first row whose keyword it holds.
        std::size_t first = 0;
        if (!list_->keywords.firstInList(text, [](std::size_t) { return false; }, first))
            return std::nullopt;
        return std::make_pair(list_->hints[first][0], list_->hints[first][1]);
    }
    for (std::size_t i = 0; i < list_->hints.size(); ++i) {
        const auto& [mainName, subName, keyword] = list_->hints[i];
        const bool found = textOnBytes && list_->keywordOnBytes[i]
                               ? text.find(keyword) != std::string_view::npos
                               : fnd::text::contains(text, keyword);
        if (found) return std::make_pair(mainName, subName);
    }
    return std::nullopt;
}
