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

// The rows of a list file, read again only when the file changes, so that
// one parser per message does not read and parse the file each time.
std::vector<std::string> rowsOf(const std::string& path) {
    struct Cached {
        std::filesystem::file_time_type stamp;
        std::uintmax_t size = 0;
        std::vector<std::string> rows;
    };
    static std::mutex mutex;
    static std::map<std::string, Cached> cache;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    const auto size = std::filesystem::file_size(path, ec);
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == stamp && it->second.size == size)
        return it->second.rows;
    BasicDataXMLParser parser(path);
    parser.startPasing();
    Cached fresh{stamp, size, {}};
    for (const auto& entry : parser.getBasicData()) fresh.rows.push_back(entry.second);
    cache[path] = fresh;
    return fresh.rows;
}

}  // namespace

SmsCategory::SmsCategory(const std::string& path) : arrayItem_(rowsOf(path)) {}

std::optional<std::pair<std::string, std::string>> SmsCategory::findCategoryString(
    std::string_view text) const {
    for (const std::string& row : arrayItem_) {
        auto fields = fnd::text::componentsSeparatedBy(row, ";");
        if (fields.size() != 3) continue;
        if (fnd::text::contains(text, fields[2])) return std::make_pair(fields[0], fields[1]);
    }
    return std::nullopt;
}
