/*
 * Looks up each setting in the environment on every call and falls back to the text fixed at build
 * time.
 */
#include "account/signin/SignInSettings.h"

#include <cstdlib>


#ifndef MB_GOOGLE_CLIENT_ID
#define MB_GOOGLE_CLIENT_ID ""
#endif
#ifndef MB_GOOGLE_SERVER_CLIENT_ID
#define MB_GOOGLE_SERVER_CLIENT_ID ""
#endif
#ifndef MB_APPLE_RELAY_DOMAIN
#define MB_APPLE_RELAY_DOMAIN "privaterelay.appleid.com"
#endif

namespace {

std::string setting(const char* environment, const char* built) {
    const char* value = std::getenv(environment);
    // A variable that is set but empty counts as unset. The result is a copy, so later changes to
    // the environment don't affect it.
    return value && *value ? std::string(value) : std::string(built);
}

}  // namespace

std::string SignInSettings::googleClientId() {
    return setting(kGoogleClientIdEnvironment, MB_GOOGLE_CLIENT_ID);
}

std::string SignInSettings::googleServerClientId() {
    return setting(kGoogleServerClientIdEnvironment, MB_GOOGLE_SERVER_CLIENT_ID);
}

std::string SignInSettings::applePrivateRelayDomain() {
    return setting(kAppleRelayDomainEnvironment, MB_APPLE_RELAY_DOMAIN);
}
