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

// The bytes [begin, end) of the longer number that the number of `length`
// bytes at byte `at` of a text is a piece of: digits run on before or after
// it (the pattern reads at most twelve), or it is the exponent of a number
// written as "1e400". Such a number is past what the book holds, so it is no
// amount. Nothing when the number stands alone.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::optional<Span> longerNumberAround(std::string_view text, std::size_t at, std::size_t length);

// A won amount grouped by commas (with "KRW", "(금액)", a sign, decimals,
// a blank and 원, 이, 을 around it), or a figure written before 입금 or
// after "- 금액 : ".
inline constexpr const char* kGroupedAmountPattern =
    R"re((KRW\s)?(\(금액\))?((-)?([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?(\s)?(원)?(이)?(을)?)|([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?원이(\s)입금|\s(([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})|([0-9]{1,7}))입금|\-\s금액\s\:\s(-)?(([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?|[0-9]{1,3})(\s)?(원)?(이)?(을)?)re";

// The leftmost match of kGroupedAmountPattern (matched without case), read
// on the bytes of a text of ASCII and Hangul syllables with no ASCII
// control but tab, line feed, form feed and carriage return. `read` is
// false for any other text.
struct FirstAmount {
    bool read = false;
    std::optional<std::string_view> amount;  // a view into the text
};
FirstAmount firstGroupedAmount(std::string_view text);

}  // namespace smswonnumber
