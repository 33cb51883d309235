/*
 * Looks up the installed overlay, or a fallback that reports each use as an error instead of
 * drawing.
 */
#include "screenkit/theme/LoadingOverlay.h"

#include "platform/foundation/Installed.h"

void NoLoadingOverlay::show() {
    fnd::reportUninstalled("LoadingOverlay");
}

void NoLoadingOverlay::hide() {
    fnd::reportUninstalled("LoadingOverlay");
}

LoadingOverlay& LoadingOverlay::current() {
    return fnd::Installed<LoadingOverlay>::currentOr<NoLoadingOverlay>();
}
