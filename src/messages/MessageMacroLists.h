#pragma once

#include "storage/MessageMacroSource.h"

// The shared cache's macro lists, read from the macro repository of the
// current store at each ask.
class MessageMacroLists final : public MessageMacroSource {
  public:
    std::vector<MessageMacroData> listOfUserCustom() override;
    std::vector<std::shared_ptr<MessageMacro2>> listOfUpdate(bool excludeFixed) override;
};
