#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Why a text is not JSON, or why a value cannot be written.
struct JsonError {
    std::string message;
    // Byte offset in the parsed text where reading stopped (0 for write errors).
    std::size_t offset = 0;
    // The text nests containers deeper than Json::kMaxDepth.
    bool tooDeep = false;
};

// JSON reading and writing. Reading goes through nlohmann-json; writing is our
// own, because files other programs read byte for byte (sync journals, photo
// names) must come out exactly as the phone platform's writer makes them:
// compact, "/" escaped as "\/", non-ASCII characters as raw UTF-8, integers
// without a fraction and doubles in their shortest round-trip form.
// Callers that touch the values include <nlohmann/json.hpp> themselves.
class Json {
  public:
    // Containers nested deeper than this are refused by both directions, as
    // the platform's reader refuses them, so that no recursion can run out of
    // stack on a hostile document.
    static constexpr int kMaxDepth = 512;

    enum class KeyOrder {
        // Object members in the order the value holds them (insertion order
        // for ordered_json; nlohmann::json keeps its keys sorted anyway).
        AsStored,
        // Object members in ascending Unicode code point order of their keys,
        // so "B" comes before "a" and ASCII before any other letter.
        Sorted,
    };

    // The value the text holds, or nothing (with the reason in `error` when
    // given). Never throws. Any JSON value is accepted at the top level.
    static std::optional<nlohmann::json> parse(std::string_view text, JsonError* error = nullptr);

    // Compact text of the value, or nothing when it cannot be written: a
    // string that is not valid UTF-8, a NaN or infinite number, a binary
    // value, or nesting beyond kMaxDepth.
    static std::optional<std::string> write(const nlohmann::json& value,
                                            KeyOrder order = KeyOrder::AsStored,
                                            JsonError* error = nullptr);
    static std::optional<std::string> write(const nlohmann::ordered_json& value,
                                            KeyOrder order = KeyOrder::AsStored,
                                            JsonError* error = nullptr);
};

}  // namespace fnd
