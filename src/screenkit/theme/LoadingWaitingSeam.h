#pragma once

#include <functional>

// The full-window loading overlay belongs to the common controls, which
// build on this layer; they install these hooks so foundation code can show
// and hide it. Unset hooks show nothing. Main thread only.
struct LoadingWaitingSeam {
    std::function<void()> ShowLoadingWaiting;
    std::function<void()> HideLoadingWaiting;

    void show() const {
        if (ShowLoadingWaiting) ShowLoadingWaiting();
    }
    void hide() const {
        if (HideLoadingWaiting) HideLoadingWaiting();
    }

    static LoadingWaitingSeam& shared();
};
