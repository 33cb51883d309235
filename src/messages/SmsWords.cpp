#include "messages/SmsWords.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

namespace {

// Every list of one file, in both orders.
struct Lists {
    std::map<std::string, smstext::WordList, std::less<>> asListed;
    std::map<std::string, smstext::WordList, std::less<>> longestFirst;
};

Lists read(const std::string& path) {
    BasicDataXMLParser parser(path);
    parser.setSearchName("list");
    parser.startPasing();
    std::map<std::string, std::vector<std::string>, std::less<>> words;
    for (const auto& [name, word] : parser.getBasicData())
        if (!name.empty() && !word.empty()) words[name].push_back(word);
    Lists lists;
    for (auto& [name, list] : words) {
        lists.longestFirst.emplace(name, smstext::WordList(smstext::longestFirst(list)));
        lists.asListed.emplace(name, smstext::WordList(std::move(list)));
    }
    return lists;
}

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

// Lists are kept for the whole process, so references handed out stay valid.
const Lists& listsOf(const std::string& path) {
    static std::map<std::string, std::unique_ptr<const Lists>> cache;
    auto& slot = cache[path];
    if (!slot) slot = std::make_unique<const Lists>(read(path));
    return *slot;
}

const smstext::WordList& pick(const Lists& lists, std::string_view name, SmsWords::Order order) {
    static const smstext::WordList empty({});
    const auto& byName =
        order == SmsWords::Order::LongestFirst ? lists.longestFirst : lists.asListed;
    auto it = byName.find(name);
    return it == byName.end() ? empty : it->second;
}

// Looking the file up tries each localisation folder; the answer is kept
// while the bundle folder and the device settings stay the same (told by
// their generations: copying the folder's path cost more than the rest of a
// message's word lookups).
const Lists& mainLists() {
    struct Found {
        uint64_t bundle = 0;
        uint64_t generation = 0;
        const Lists* lists = nullptr;
    };
    static std::optional<Found> found;
    const fnd::Bundle& bundle = fnd::Bundle::mainBundle();
    const uint64_t folder = bundle.pathGeneration();
    const uint64_t generation = fnd::Device::generation();
    if (found && found->generation == generation && found->bundle == folder) return *found->lists;
    const Lists& lists = listsOf(bundle.pathForResource(SmsWords::kResource, "xml"));
    found = Found{folder, generation, &lists};
    return lists;
}

}  // namespace

const smstext::WordList& SmsWords::list(std::string_view name, Order order) {
    std::lock_guard lock(cacheMutex());
    return pick(mainLists(), name, order);
}

const smstext::WordList& SmsWords::list(const std::string& path, std::string_view name,
                                        Order order) {
    std::lock_guard lock(cacheMutex());
    return pick(listsOf(path), name, order);
}
