#pragma once

#include <memory>

#include "platform/foundation/Date.h"
#include "screenkit/controls/AutoCompleteViewController.h"

class MoneyInputViewCon;

// The entry form's content suggestions: while the content is typed (and the
// setting allows it), a list of earlier contents above the content row, or
// below it when there is no room above; a chosen one becomes the content.
// The search waits for a pause in the typing. The form holds one.
//
// Main thread only.
class EntrySuggestions {
  public:
    explicit EntrySuggestions(MoneyInputViewCon& form);

    // The content changed: the search runs 0.3 s after the last keystroke.
    void contentTyped();
    // Takes the list off the screen.
    void close();
    // The list (made on the first search).
    const std::shared_ptr<AutoCompleteViewController>& list() const { return list_; }

  private:
    void search();
    // Above the content row, or below it when there is no room above.
    void place();

    MoneyInputViewCon& form_;
    fnd::Date lastTyped_;
    std::shared_ptr<AutoCompleteViewController> list_;
};
