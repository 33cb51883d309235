// The floor of the crossplatform fuzz target: the least work by hand for the
// same input (see ImportFloor.h), with the file's required tables and its
// schema version.
#include "ImportFloor.h"
#include "interchange/CrossPlatformLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const importfloor::Accepts accepts{
        {"INOUTCOME", "ASSETGROUP", "ASSETS", "ZCATEGORY", "ZETC", "CURRENCY"},
        CrossPlatformLayout::kSchemaVersion};
    return importfloor::run(data, size, accepts);
}
