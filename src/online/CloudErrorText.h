#pragma once

#include <string>

#include "platform/net/Error.h"

// The user's texts of cloud errors. They read the network's error type, so
// they live here with the cloud client rather than in storage's CloudUtil.
class CloudErrorText {
  public:
    // The text of an error (the sync screens' wording with errorMsgSync);
    // " (0)" for no error.
    static std::string errorMsg(const net::Error* error);
    static std::string errorMsgSync(const net::Error* error);
    // The generic cloud error (code -987).
    static net::Error errorSimple();
};
