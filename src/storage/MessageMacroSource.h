#pragma once

#include <memory>
#include <vector>

#include "storage/MessageMacroData.h"

class MessageMacro2;

// The two macro lists the shared cache keeps for the message parser. Their
// store, the macro repository, belongs to the message parser above storage;
// the app installs its lists (fnd::Installed<MessageMacroSource>::Scope).
// Main thread only.
class MessageMacroSource {
  public:
    virtual ~MessageMacroSource() = default;

    // One value per keyword of the live accounts (listOfUserCustom).
    virtual std::vector<MessageMacroData> listOfUserCustom() = 0;
    // The built-in macro rows in macro order; with `excludeFixed` the rows of
    // the repository's exclusion list are left out (listOfUpdate:).
    virtual std::vector<std::shared_ptr<MessageMacro2>> listOfUpdate(bool excludeFixed) = 0;

    // The installed lists; while none are, NoMessageMacroSource.
    static MessageMacroSource& current();
};

// Empty lists, and an error written for each use: nothing was installed.
class NoMessageMacroSource : public MessageMacroSource {
  public:
    std::vector<MessageMacroData> listOfUserCustom() override;
    std::vector<std::shared_ptr<MessageMacro2>> listOfUpdate(bool excludeFixed) override;
};
