// fnd::Regex against ICU's own matcher: a pattern the program uses, or any
// bytes as a pattern, over any text. Every answer must be ICU's, and no
// pattern may crash or run without end.
#include <cstdio>

#include "FuzzSupport.h"
#include "support/RegexReference.h"
#include "platform/foundation/Regex.h"

namespace {

// Forms the message parsers use, with the options they compile them with.
struct Known {
    const char* pattern;
    fnd::Regex::Options options;
};
const Known kKnown[] = {
    {R"((\d{1,3}(,\d{3})+|\d+)원)", 0},
    {R"(누적\s?-?[\d,]+원?)", 0},
    {R"((\d{1,2})[/.-](\d{1,2})\s(\d{1,2}):(\d{2}))", 0},
    {R"([가-힣]\*[가-힣]{1,2}님?)", 0},
    {R"(\d+\s?개월|일시불)", 0},
    {R"(^\s+|\s+$)", 0},
    {R"(^.*$)", fnd::Regex::AnchorsMatchLines},
    {R"(.+)", fnd::Regex::DotMatchesLineSeparators},
    {R"((?<=\d)원|(?<![가-힣])카드)", 0},
    {R"(usd|krw|\$|won)", fnd::Regex::CaseInsensitive},
    {R"([a-z]+\s?[가-힣]*)", fnd::Regex::CaseInsensitive},
    {R"([^\s!\[\]{};:'".,<>?«»“”‘’(])", 0},
    {R"(\x{20A9}\s?[\d,]+|\D{2,3}\*)", 0},
    {"승인.취소", fnd::Regex::IgnoreMetacharacters | fnd::Regex::CaseInsensitive},
};

// Inputs are short (scripts/run-fuzz caps them at 512 bytes): a search of
// such a text that takes ICU more than 300,000 steps or 512 KB of its
// backtracking stack is one that backtracks without end, and is not
// compared. Under ICU's own limits each such run took tens of milliseconds,
// most of the target's time.
constexpr mbtest::ReferenceLimits kLimits{.time = 30, .stackBytes = 512 << 10};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096 || size == 0) return 0;
    const unsigned selector = data[0];
    const auto p = mbfuzz::parts(mbfuzz::bytes(data + 1, size - 1), 2);
    std::string difference;
    if (selector < 0x80) {
        const Known& k = kKnown[selector % std::size(kKnown)];
        difference = mbtest::regexDifference(k.pattern, k.options, p[0] + p[1], kLimits);
    } else {
        // The first part read as a pattern, options from the selector's bits.
        difference = mbtest::regexDifference(p[0], selector & 0x1D, p[1], kLimits);
    }
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    mbfuzz::require(difference.empty());
    return 0;
}
