#pragma once

#include <functional>
#include <string>

// What the sign-in and sign-up screens ask of the shell and the sync
// engine, which lie above or beside them. The app's wiring fills these at
// start; an unset one does nothing. Main thread only.
struct SignInHooks {
    // The delegate's cloud start after a sign-in (sync, or the dormant and
    // verification screens).
    std::function<void()> cloudStart;
    // The shared caches and every tab's screens reload (cloudStartReload).
    std::function<void()> cloudStartReload;
    // A full sync of the signed-in book on an engine of its own; `done` runs
    // once it is over, whatever it ended with. Unset: there is nothing to
    // wait for and `done` runs at once.
    std::function<void(std::function<void()> done)> syncAllWithCompletion;

    static SignInHooks& shared();
};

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
