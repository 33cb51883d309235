#pragma once

// The shared cache's macro lists for tests that have no macro store: the
// lists a test sets (empty unless it does), current while the stand-in
// lives. `excludedAsked` tells whether the last ask left the fixed rows out.

#include <memory>
#include <vector>

#include "platform/foundation/Installed.h"
#include "storage/MessageMacroSource.h"

namespace mbtest {

class MacroListsStandIn final : public MessageMacroSource {
  public:
    MacroListsStandIn() : scope_(*this) {}

    std::vector<MessageMacroData> userCustom;
    std::vector<std::shared_ptr<MessageMacro2>> macros;
    bool excludedAsked = false;

    std::vector<MessageMacroData> listOfUserCustom() override { return userCustom; }
    std::vector<std::shared_ptr<MessageMacro2>> listOfUpdate(bool excludeFixed) override {
        excludedAsked = excludeFixed;
        return macros;
    }

  private:
    fnd::Installed<MessageMacroSource>::Scope scope_;
};

}  // namespace mbtest
