#pragma once

#include <optional>
#include <string_view>

// The number inside a won amount's text ("-12,345.50원" gives "-12,345.50").
namespace smswonnumber {

// The number as a pattern: grouped by commas with an optional sign and
// decimals, or a run of up to twelve digits.
inline constexpr const char* kPattern =
    R"re((-)?([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?|(\d{1,12}))re";

// The leftmost match of kPattern, read on the bytes of a text of ASCII and
// Hangul syllables (where only ASCII digits are digits). `read` is false for
// any other text, which the pattern reads instead.
struct FirstNumber {
    bool read = false;
    std::optional<std::string_view> number;
};
FirstNumber first(std::string_view text);

}  // namespace smswonnumber
