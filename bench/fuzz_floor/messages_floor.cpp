// Floor of the message target: one message read by hand (MessageFloor.h)
// from the same input, cut as the target cuts it.
#include "FuzzSupport.h"
#include "MessageFloor.h"

// What each run read, kept so that the reading is not optimised away.
volatile bool sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    static const mbfloor::MessageFloor floor;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 3);
    const mbfloor::Read r = floor.read(p[0]);
    // The payee is compared with the keyword, as a user keyword would be.
    sink = r.payee == p[1] || r.amount.empty();
    return 0;
}
