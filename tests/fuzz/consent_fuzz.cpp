// Consent texts of any bytes (the consent platform writes them): the
// additional-consent test finds an id only as a whole id among the consented
// ones, and the vendor test never reads past the text.
#include <string>

#include "FuzzSupport.h"
#include "ads/UMPUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string text(mbfuzz::bytes(data, size));
    for (int id : {1, 44, UMPUtil::kAppLovinId}) {
        if (UMPUtil::addtlConsentLists(text, id)) {
            const std::string whole = std::to_string(id);
            const auto start = text.find("2~");
            const auto end = text.rfind("~dv");
            mbfuzz::require(start != std::string::npos && end != std::string::npos && end > start);
            const std::string ids = "." + text.substr(start + 2, end - start - 2) + ".";
            mbfuzz::require(ids.find("." + whole + ".") != std::string::npos);
        }
        const bool set = UMPUtil::hasAttribute(text, id);
        mbfuzz::require(!set || (text.size() >= static_cast<size_t>(id) && text[id - 1] == '1'));
    }
    return 0;
}
