/*
 * Sorts JSON arrays by dotted key paths. The sort's comparator resolves a path in both elements
 * with valueAt, lets compareJson order the two values by kind and then by content, and moves on to
 * the next path only on a tie. The public functions differ in whether they sort a copy or the
 * caller's array, and in how many paths they take.
 */
#include "foundation/NSArrayEasy.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace NSArrayEasy {
namespace {

// The value at a dotted key path, or null when any step is missing.
const nlohmann::json* valueAt(const nlohmann::json& item, std::string_view keyPath) {
    const nlohmann::json* at = &item;
    while (true) {
        const size_t dot = keyPath.find('.');
        // For "sum.money" the first pass looks up "sum" and the second "money" inside it; with no
        // dot left, npos makes substr take the whole rest.
        const std::string_view step = keyPath.substr(0, dot);
        // A path that runs through a number, a text or an array counts as missing.
        if (!at->is_object()) return nullptr;
        const auto it = at->find(step);
        if (it == at->end()) return nullptr;
        // The pointer leads into the item itself, so it holds only while the item is unchanged.
        at = &*it;
        if (dot == std::string_view::npos) return at;
        keyPath.remove_prefix(dot + 1);
    }
}

int rank(const nlohmann::json* value) {
    if (value == nullptr || value->is_null()) return 0;
    if (value->is_number() || value->is_boolean()) return 1;
    if (value->is_string()) return 2;
    return 3;
}

// Wide enough to hold every 64-bit integer and every double exactly.
long double number(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) return static_cast<long double>(value.get<uint64_t>());
    if (value.is_number_integer()) return static_cast<long double>(value.get<int64_t>());
    return value.get<double>();
}

int compareJson(const nlohmann::json* a, const nlohmann::json* b) {
    const int ra = rank(a), rb = rank(b);
    // Kinds are compared before contents so that mixed values still have one consistent order: 5
    // against "12" is rank 1 against rank 2, which gives -1.
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) {
        const long double x = number(*a), y = number(*b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ra == 2) {
        return fnd::text::compare(a->get_ref<const std::string&>(),
                                  b->get_ref<const std::string&>());
    }
    // Two missing values tie, and so do two arrays or objects, which leaves the decision to the
    // next path.
    return 0;
}

}  // namespace

namespace detail {

void sortJson(nlohmann::json& array, const std::vector<std::string>& keyPaths, bool ascending) {
    if (!array.is_array()) return;
    std::stable_sort(array.begin(), array.end(),
                     [&](const nlohmann::json& a, const nlohmann::json& b) {
                         for (const auto& path : keyPaths) {
                             const int order = compareJson(valueAt(a, path), valueAt(b, path));
                             // Descending flips the test instead of reversing the result, so ties
                             // keep their original order in both directions.
                             if (order != 0) return ascending ? order < 0 : order > 0;
                         }
                         // Elements that tie on every path must answer false, as a strict weak
                         // ordering demands; an empty path list thus leaves the order alone.
                         return false;
                     });
}

}  // namespace detail

nlohmann::json sortedArrayWithKey(const nlohmann::json& array, const std::string& keyPath,
                                  bool ascending) {
    nlohmann::json copy = array;
    detail::sortJson(copy, {keyPath}, ascending);
    return copy;
}

}  // namespace NSArrayEasy

namespace NSMutableArrayEasy {

void sortWithKey(nlohmann::json& array, const std::string& keyPath, bool ascending) {
    NSArrayEasy::detail::sortJson(array, {keyPath}, ascending);
}

void sortWithKeys(nlohmann::json& array, const std::vector<std::string>& keyPaths, bool ascending) {
    NSArrayEasy::detail::sortJson(array, keyPaths, ascending);
}

}  // namespace NSMutableArrayEasy
