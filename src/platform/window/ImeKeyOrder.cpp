/*
 * Parks keys whose fate is open and releases them through deliver_. A raw press waits in taken_
 * until keyDown or keyDownIgnored clears it, or until the next rawPress or settle judges it by the
 * text and editing calls in between. Passed-on keys wait in held_ while composing_ is non-empty.
 */
#include "platform/window/ImeKeyOrder.h"

#include <utility>

namespace desktop {

ImeKeyOrder::ImeKeyOrder(Deliver deliver, Mark mark)
    : deliver_(std::move(deliver)), mark_(std::move(mark)) {}

void ImeKeyOrder::rawPress(std::optional<TypedKey> key) {
    // The previous key's input-method events have all arrived by now.
    decideTaken();
    afterKeyDown_ = false;
    // composing_ is copied now because later editing calls overwrite it, and decideTaken needs
    // what was showing before this key.
    if (key) taken_ = Taken{std::move(*key), composing_, false, {}};
}

void ImeKeyOrder::keyDown(std::optional<TypedKey> key) {
    // Passed on: the input method did not take it.
    taken_.reset();
    afterKeyDown_ = true;
    if (key) emit(std::move(*key));
}

void ImeKeyOrder::keyDownIgnored() {
    taken_.reset();
    afterKeyDown_ = true;
}

void ImeKeyOrder::text(std::string_view text) {
    // The flag covers one text only; a second one after the same key counts as a commit.
    if (afterKeyDown_) {
        afterKeyDown_ = false;
        emit({std::string(text)});
        return;
    }
    // A commit: it goes before anything typed after its composition began.
    if (taken_) taken_->committed += text;
    deliver_({std::string(text)});
    flushHeld();
}

void ImeKeyOrder::editing(std::string_view text) {
    afterKeyDown_ = false;
    composing_ = text;
    // Empty text only clears the composition, so it leaves the key undecided.
    if (taken_ && !text.empty()) taken_->composed = true;
    mark_(text);
}

void ImeKeyOrder::settle() {
    decideTaken();
    flushHeld();
}

void ImeKeyOrder::emit(TypedKey key) {
    if (!composing_.empty()) {
        held_.push_back(std::move(key));
        return;
    }
    deliver_(key);
}

void ImeKeyOrder::decideTaken() {
    if (!taken_) return;
    Taken taken = std::move(*taken_);
    taken_.reset();
    if (taken.composed) return;
    // With "ab" showing, commits of "a" then "b" add up to "ab" and the key is typed; a commit of
    // "abc" drops it.
    const bool finished = !taken.showing.empty() && taken.committed == taken.showing;
    const bool untouched = taken.showing.empty() && taken.committed.empty();
    if (finished || untouched) deliver_(taken.key);
}

void ImeKeyOrder::flushHeld() {
    // Emptied before delivery, so a deliver_ that calls back in cannot change the list being
    // walked.
    auto held = std::move(held_);
    held_.clear();
    for (const TypedKey& key : held) deliver_(key);
}

}  // namespace desktop
