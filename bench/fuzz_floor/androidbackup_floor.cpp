// The floor of the androidbackup fuzz target: the least work by hand for the
// same input (see ImportFloor.h), with the backup's four book tables.
#include "ImportFloor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const importfloor::Accepts accepts{{"INOUTCOME", "ASSETS", "ZCATEGORY", "ZETC"}, -1};
    return importfloor::run(data, size, accepts);
}
