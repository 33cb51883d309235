// Floor of the intake target: a pasted text split by hand into its
// messages at each "[Web발신]", each message matched against the macro
// names and the user's keyword by a byte search and read by hand
// (MessageFloor.h), from the same input, cut as the target cuts it.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "MessageFloor.h"

// What each run read, kept so that the reading is not optimised away.
volatile std::size_t sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static const mbfloor::MessageFloor floor;
    static const std::vector<std::string> names = {"KB국민카드", "신한카드", "우체국", "하나",
                                                   "삼성",       "롯데",     "농협",   "차이",
                                                   "W",          "미라은행"};
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 2);
    const std::string text = mbfloor::composed(p[0]);
    std::vector<std::string_view> messages;
    constexpr std::string_view kMarker = "[Web발신]";
    std::size_t from = 0;
    for (std::size_t at = text.find(kMarker, 1); at != std::string::npos;
         at = text.find(kMarker, at + 1)) {
        messages.emplace_back(std::string_view(text).substr(from, at - from));
        from = at;
    }
    messages.emplace_back(std::string_view(text).substr(from));
    std::size_t read = 0;
    for (std::string_view m : messages) {
        std::string_view macro;
        if (!p[1].empty() && m.find(p[1]) != std::string_view::npos) macro = p[1];
        for (const std::string& n : names)
            if (macro.empty() && m.find(n) != std::string_view::npos) macro = n;
        const mbfloor::Read r = floor.read(m);
        read += r.amount.size() + r.payee.size() + macro.size();
    }
    sink = read;
    return 0;
}
