#pragma once

#include "cloudfake/FakeCloud.h"

namespace mbtest {

// Where the local cloud serves its sample files, below its base address.
struct LocalCloudSamples {
    static constexpr const char* kNoticeFolder = "/notice";
    static constexpr const char* kStaticFolder = "/static/";
    static constexpr const char* kMacroFeedPath = "/static/zt2/message_macro.xml";

    // A notice banner, the sign-up notice, the terms, a short macro feed and help
    // pages in English and Korean, so that the screens showing them can be
    // tried against the local cloud.
    static void install(FakeCloud& cloud);
};

}  // namespace mbtest
