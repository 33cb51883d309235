#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/foundation/Text.h"

// Sorting shortcuts. A key is a projection: a member pointer or a callable
// that gives the value to compare of an element. Values compare as the
// platform compares them: texts by fnd::text::compare, an empty optional
// before any value, everything else by <. Sorts are stable, so elements with
// equal keys keep their order. Arrays of dictionaries (JSON arrays of
// objects) sort by key paths such as "date" or "sum.money". Safe on any
// thread for arrays that thread owns.
namespace NSArrayEasy {
namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// -1, 0 or 1.
template <class V>
int compareValues(const V& a, const V& b) {
    if constexpr (IsOptional<V>::value) {
        if (!a || !b) return a ? 1 : (b ? -1 : 0);
        return compareValues(*a, *b);
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return fnd::text::compare(std::string_view(a), std::string_view(b));
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

template <class T, class Key>
int compareBy(const Key& key, const T& a, const T& b) {
    using V = std::remove_cvref_t<std::invoke_result_t<const Key&, const T&>>;
    return compareValues<V>(std::invoke(key, a), std::invoke(key, b));
}

template <class T, class... Keys>
void stableSort(std::vector<T>& array, bool ascending, const Keys&... keys) {
    std::stable_sort(array.begin(), array.end(), [&](const T& a, const T& b) {
        int order = 0;
        ((order = order != 0 ? order : compareBy(keys, a, b)), ...);
        return ascending ? order < 0 : order > 0;
    });
}

// Key-path sorting of JSON arrays: values missing or null first, then
// numbers (and booleans) by value, then texts, then anything else.
void sortJson(nlohmann::json& array, const std::vector<std::string>& keyPaths, bool ascending);

}  // namespace detail

// A sorted copy.
template <class T, std::invocable<const T&> Key>
std::vector<T> sortedArrayWithKey(const std::vector<T>& array, Key key, bool ascending) {
    std::vector<T> copy = array;
    detail::stableSort(copy, ascending, key);
    return copy;
}
nlohmann::json sortedArrayWithKey(const nlohmann::json& array, const std::string& keyPath,
                                  bool ascending);

// A copy in reverse order.
template <class T>
std::vector<T> reverseArray(const std::vector<T>& array) {
    return std::vector<T>(array.rbegin(), array.rend());
}

}  // namespace NSArrayEasy

namespace NSMutableArrayEasy {

// Sorts in place by one key.
template <class T, std::invocable<const T&> Key>
void sortWithKey(std::vector<T>& array, Key key, bool ascending) {
    NSArrayEasy::detail::stableSort(array, ascending, key);
}
void sortWithKey(nlohmann::json& array, const std::string& keyPath, bool ascending);

// Sorts in place by several keys, the first deciding first, all in the same
// direction: sortWithKeys(list, std::tuple(&Budget::order, &Budget::name), true).
template <class T, std::invocable<const T&>... Keys>
void sortWithKeys(std::vector<T>& array, const std::tuple<Keys...>& keys, bool ascending) {
    std::apply(
        [&](const Keys&... each) { NSArrayEasy::detail::stableSort(array, ascending, each...); },
        keys);
}
void sortWithKeys(nlohmann::json& array, const std::vector<std::string>& keyPaths, bool ascending);

// Removes every element equal to the object and inserts it once at the
// index (at the end when the index lies past it).
template <class T>
void moveIndex(std::vector<T>& array, const T& object, std::size_t index) {
    const T kept = object;  // the object may be an element of the array
    std::erase(array, kept);
    array.insert(array.begin() + static_cast<std::ptrdiff_t>(std::min(index, array.size())), kept);
}

}  // namespace NSMutableArrayEasy
