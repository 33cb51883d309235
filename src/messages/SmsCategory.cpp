#include "messages/SmsCategory.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/BasicDataXMLParser.h"
#include "messages/SmsParsing.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

SmsCategory::SmsCategory()
    : SmsCategory(fnd::Bundle::mainBundle().pathForResource(SmsParsing::kCategoryResource, "xml")) {
}

namespace {

// The list of a file, read again only when the file changes, so that one
// parser per message neither reads the file nor splits its rows each time.
std::shared_ptr<const SmsCategory::List> listOf(const std::string& path) {
    struct Cached {
        std::filesystem::file_time_type stamp;
        std::uintmax_t size = 0;
        std::shared_ptr<const SmsCategory::List> list;
    };
    static std::mutex mutex;
    static std::map<std::string, Cached> cache;
    static const auto empty = std::make_shared<const SmsCategory::List>();
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (ec) return empty;
    const auto size = std::filesystem::file_size(path, ec);
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == stamp && it->second.size == size)
        return it->second.list;
    BasicDataXMLParser parser(path);
    parser.startPasing();
    auto list = std::make_shared<SmsCategory::List>();
    for (const auto& entry : parser.getBasicData()) {
        list->rows.push_back(entry.second);
        auto fields = fnd::text::componentsSeparatedBy(entry.second, ";");
        if (fields.size() == 3) list->hints.push_back({fields[0], fields[1], fields[2]});
    }
    cache[path] = Cached{stamp, size, list};
    return list;
}

}  // namespace

SmsCategory::SmsCategory(const std::string& path) : list_(listOf(path)) {}

std::optional<std::pair<std::string, std::string>> SmsCategory::findCategoryString(
    std::string_view text) const {
    for (const auto& [mainName, subName, keyword] : list_->hints)
        if (fnd::text::contains(text, keyword)) return std::make_pair(mainName, subName);
    return std::nullopt;
}
