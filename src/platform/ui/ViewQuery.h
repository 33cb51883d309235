#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// Finds and works views the way a person does on screen, for the console,
// scripts, tests and the screens gallery: only visible views count, and
// where several match, the topmost (drawn last) wins.
class ViewQuery {
  public:
    // What a failed step tells the caller.
    struct Outcome {
        bool ok = true;
        std::string error;
        // The text field typed into, when the step typed into a secure one.
        bool secure = false;
    };

    explicit ViewQuery(std::shared_ptr<View> root);

    // Visible views under the root (itself first) in drawing order.
    std::vector<std::shared_ptr<View>> visibleViews() const;
    // The view whose accessibility label, text or title is `text`; "#N"
    // finds the view tagged N.
    std::shared_ptr<View> find(const std::string& text) const;
    std::shared_ptr<View> findByText(const std::string& text) const;
    std::shared_ptr<View> findByTag(int tag) const;
    // The topmost visible view of type T.
    template <class T>
    std::shared_ptr<T> findByType() const {
        std::shared_ptr<T> found;
        for (const auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v)) found = t;
        return found;
    }

    // Taps what find(text) finds, with a finger, else as a control.
    Outcome tap(const std::string& text) const;
    static bool tap(View& view);
    // Types into the focused text field of the root's window, else into the
    // only visible one.
    Outcome type(const std::string& text) const;

  private:
    std::shared_ptr<View> root_;
};

}  // namespace ui
