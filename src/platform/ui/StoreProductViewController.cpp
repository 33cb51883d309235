/*
 * Stands in for a store sheet without contacting a store: each load is recorded and answered from
 * a preset flag. The flags and the record are shared by all instances and last until reset.
 * Completions arrive later through the main run loop, never inside the load call.
 */
#include "platform/ui/StoreProductViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

struct StoreState {
    bool available = true;
    bool loads = true;
    std::vector<StoreProductViewController::Parameters> requests;
};

StoreState& state() {
    static StoreState s;
    return s;
}

}  // namespace

bool StoreProductViewController::isAvailable() {
    return state().available;
}

void StoreProductViewController::setAvailable(bool available) {
    state().available = available;
}

void StoreProductViewController::setLoadSucceeds(bool succeeds) {
    state().loads = succeeds;
}

const std::vector<StoreProductViewController::Parameters>&
StoreProductViewController::loadRecord() {
    return state().requests;
}

void StoreProductViewController::reset() {
    // Restores both flags to true and empties the record, which references from loadRecord see
    // too.
    state() = {};
}

void StoreProductViewController::loadProductWithParameters(
    Parameters parameters, std::function<void(bool, const std::string&)> completion) {
    parameters_ = parameters;
    state().requests.push_back(std::move(parameters));
    // Read now, so a later setLoadSucceeds does not alter a load already under way.
    const bool loads = state().loads;
    // A weak pointer keeps the pending load from prolonging the sheet's life.
    std::weak_ptr<ViewController> weak = weak_from_this();
    fnd::RunLoop::main().async([weak, loads, completion = std::move(completion)] {
        // A sheet that is gone by now reports nothing, as a released one would.
        if (!weak.lock() || !completion) return;
        if (loads)
            completion(true, {});
        else
            completion(false, "the product could not be loaded");
    });
}

void StoreProductViewController::tapDone() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The delegate hears only from the dismissal's completion, and not at all if the sheet or the
    // delegate is gone by then.
    dismissViewControllerAnimated(true, [weak] {
        auto self = std::static_pointer_cast<StoreProductViewController>(weak.lock());
        if (!self) return;
        if (auto delegate = self->delegate_.lock()) delegate->productViewControllerDidFinish(*self);
    });
}

void StoreProductViewController::loadView() {
    auto view = std::make_shared<View>(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::white());
    setView(view);
}

}  // namespace ui
