// The JSON reader on any bytes; what it accepts must survive our writer and
// read back as the same value.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = fnd::Json::parse(mbfuzz::bytes(data, size));
    if (!value) return 0;
    for (auto order : {fnd::Json::KeyOrder::AsStored, fnd::Json::KeyOrder::Sorted}) {
        const auto written = fnd::Json::write(*value, order);
        mbfuzz::require(written.has_value());
        const auto again = fnd::Json::parse(*written);
        mbfuzz::require(again.has_value() && *again == *value);
    }
    return 0;
}
