#pragma once

#include <string>

// The settings these screens read: the client identifiers of the Google
// sign-in and the mail domain of Apple's private relay. Each is a build
// setting that the environment can override (tests and the console set it).
struct SignInSettings {
    static constexpr const char* kGoogleClientIdEnvironment = "MIRABOOK_GOOGLE_CLIENT_ID";
    static constexpr const char* kGoogleServerClientIdEnvironment =
        "MIRABOOK_GOOGLE_SERVER_CLIENT_ID";
    static constexpr const char* kAppleRelayDomainEnvironment = "MIRABOOK_APPLE_RELAY_DOMAIN";

    static std::string googleClientId();
    static std::string googleServerClientId();
    static std::string applePrivateRelayDomain();
};
