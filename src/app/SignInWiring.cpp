// The sign-in and sign-up screens: where the shell presents them and what
// they ask of the shell.
#include "account/signin/SignInHooks.h"
#include "account/signin/SignInScreens.h"
#include "app/AppWiring.h"

#include "online/SyncCore.h"
#include "app/quentaAppDelegate.h"

namespace AppWiring {

void installSignIn() {
    SignInHooks& h = SignInHooks::shared();
    h = SignInHooks{};
    h.cloudStart = [] {
        if (auto* app = quentaAppDelegate::shared()) app->cloudStart();
    };
    h.cloudStartReload = [] {
        if (auto* app = quentaAppDelegate::shared()) app->cloudStartReload();
    };
    // The sign-up completed screen waits for this sync before Next.
    h.syncAllWithCompletion = [](std::function<void()> done) {
        SyncCore::sharedSyncCore().syncAllWithCompletion([done = std::move(done)](std::optional<net::Error>) {
            if (done) done();
        });
    };
}

}  // namespace AppWiring
