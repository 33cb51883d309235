#pragma once

#include "storage/StoreMessageBook.h"

// The book the app installs: StoreMessageBook, but the macro names and
// lists, removal words and categories come from the shared cache
// (CommonData), which the app reloads after every change of them.
class CachedMessageBook final : public StoreMessageBook {
  public:
    std::vector<std::string> builtInMacroNames() override;
    std::vector<std::string> removalWords() override;
    std::vector<std::shared_ptr<CategoryMO>> categories() override;
    const std::vector<MessageMacroData>& userMacros() override;
    const std::vector<std::shared_ptr<MessageMacro2>>& builtInMacros() override;
};
