#pragma once

#include "screenkit/theme/LoadingOverlay.h"

// The loading overlay of the common controls (CommonView's spinner).
class CommonLoadingOverlay final : public LoadingOverlay {
  public:
    void show() override;
    void hide() override;
};
