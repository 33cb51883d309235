// Web addresses found in a memo body of any bytes (memos arrive from other
// devices): every link lies inside the body, has an address, and its kind
// is one of the three.
#include "FuzzSupport.h"
#include "platform/foundation/Text.h"
#include "screenkit/lists/MemoLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string body(mbfuzz::bytes(data, size));
    const std::size_t units = fnd::text::length(body);
    for (const auto& link : MemoLink::find(body)) {
        mbfuzz::require(link.range.end() <= units);
        mbfuzz::require(!link.url.empty());
        const auto kind = MemoLink::openKind(link.url);
        mbfuzz::require(kind == MemoLink::Open::Direct || kind == MemoLink::Open::Confirm ||
                        kind == MemoLink::Open::Refuse);
    }
    return 0;
}
