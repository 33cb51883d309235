// The macro feed reader on any bytes: every row it hands over is well formed.
#include "FuzzSupport.h"
#include "messagescreens/UpdateParseOperation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result = UpdateParseOperation::parse(mbfuzz::bytes(data, size));
    for (const auto& row : result.rows) mbfuzz::require(UpdateParseOperation::isWellFormed(row));
    return 0;
}
