/*
 * Compiles the pattern on the first call and returns that same object from then on; matching
 * ignores letter case.
 */
#include "screenkit/controls/WebAddressPattern.h"

const fnd::Regex& WebAddressPattern::regex() {
    static const fnd::Regex regex = *fnd::Regex::compile(
        R"(\b(?:[a-z][\w-]+:(?:/{1,3}|[a-z0-9%])|www\d{0,3}[.]|[a-z0-9.\-]+[.][a-z]{2,4}/))"
        R"((?:[^\s()<>]|\((?:[^\s()<>]|\([^\s()<>]*\))*\))+)"
        R"((?<=[^\s!\[\]{};:'".,<>?«»“”‘’(]))",
        fnd::Regex::CaseInsensitive);
    return regex;
}
