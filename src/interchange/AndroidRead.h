#pragma once

#include <string>

#include "interchange/AndroidDBUtil.h"

// What reading a file of the other edition into a store of its own came to:
// the file version and, when it did not arrive whole, why.
struct AndroidRead {
    int version = 0;
    AndroidDBUtil::Failure failure = AndroidDBUtil::Failure::None;
    std::string reason;  // for the log
};
