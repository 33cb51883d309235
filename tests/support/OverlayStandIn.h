#pragma once

// The loading overlay for tests: records what was asked of it ("show",
// "hide") and is the current one while it lives.

#include <string>
#include <vector>

#include "platform/foundation/Installed.h"
#include "screenkit/theme/LoadingOverlay.h"

namespace mbtest {

class OverlayStandIn final : public LoadingOverlay {
  public:
    OverlayStandIn() : scope_(*this) {}

    std::vector<std::string> asked;

    void show() override { asked.push_back("show"); }
    void hide() override { asked.push_back("hide"); }

  private:
    fnd::Installed<LoadingOverlay>::Scope scope_;
};

}  // namespace mbtest
