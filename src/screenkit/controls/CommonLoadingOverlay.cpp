/*
 * Passes show and hide on to CommonView's shared overlay, keeping no state.
 */
#include "screenkit/controls/CommonLoadingOverlay.h"

#include "screenkit/controls/CommonView.h"

void CommonLoadingOverlay::show() {
    CommonView::ShowLoadingWaiting();
}

void CommonLoadingOverlay::hide() {
    CommonView::HideLoadingWaiting();
}
