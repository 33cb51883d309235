#pragma once

#include <functional>
#include <string_view>

class StoreStack;

// Runs a piece of work that spans many repository calls as one transaction:
// the repositories' saves are held back while it runs and the caller's one
// save writes everything. When a part of the work gave up (a repository
// rolled the context back) or the save fails, nothing of it reaches the file
// and the context takes back what it held before. On the thread that owns
// the stack.
class MigrationTransaction {
  public:
    // True when the work was written (or there was nothing to write).
    [[nodiscard]] static bool run(StoreStack& stack, std::string_view name,
                                  const std::function<void()>& work);
};
