/*
 * Keeps one process-wide table of controller factories keyed by the pair of storyboard and scene
 * name, which registration fills and instantiation looks up and calls.
 */
#include "platform/ui/Storyboard.h"

#include <map>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

namespace ui {
namespace {

using Key = std::pair<std::string, std::string>;

// A function-local static is built on first use, so registering works even from another file's
// static initialiser.
std::map<Key, Storyboard::Factory, std::less<>>& scenes() {
    static std::map<Key, Storyboard::Factory, std::less<>> map;
    return map;
}

}  // namespace

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    std::string_view identifier) const {
    const auto it = scenes().find(Key(name_, std::string(identifier)));
    // An entry that holds an empty factory counts as missing too, since calling an empty
    // std::function throws.
    if (it == scenes().end() || !it->second) {
        fnd::Log::warning(
            "ui", "no scene '" + std::string(identifier) + "' in storyboard '" + name_ + "'");
        return nullptr;
    }
    return it->second();
}

void Storyboard::registerViewController(std::string storyboard, std::string identifier,
                                        Factory factory) {
    scenes()[Key(std::move(storyboard), std::move(identifier))] = std::move(factory);
}

bool Storyboard::hasViewController(std::string_view storyboard, std::string_view identifier) {
    return scenes().count(Key(std::string(storyboard), std::string(identifier))) > 0;
}

void Storyboard::reset() {
    scenes().clear();
}

}  // namespace ui
