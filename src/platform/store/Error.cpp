/*
 * Logs the error of a failed result whose value was read, then aborts the program.
 */
#include "platform/store/Error.h"

#include <cstdlib>

#include "platform/foundation/Log.h"

namespace store::detail {

void valueOfFailedResult(const Error& error) {
    fnd::Log::error("store", "value of a failed result read: " + error.message);
    std::abort();
}

}  // namespace store::detail
