#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class ViewController;

// Screens by storyboard and identifier. There are no interface files here:
// each screen registers a factory under its storyboard's name and its
// identifier (the program does this at start-up), and instantiating makes a
// new controller from it. Main thread only.
class Storyboard {
  public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static Storyboard storyboardWithName(std::string name) { return Storyboard(std::move(name)); }
    const std::string& name() const { return name_; }

    // A new controller of the scene, or null (with a warning) when no scene
    // of that identifier is registered in this storyboard.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(
        std::string_view identifier) const;

    // Registers (or replaces) the scene's factory.
    static void registerViewController(std::string storyboard, std::string identifier,
                                       Factory factory);
    static bool hasViewController(std::string_view storyboard, std::string_view identifier);
    // Forgets every scene (tests).
    static void reset();

  private:
    explicit Storyboard(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace ui
