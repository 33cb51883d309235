#pragma once

#include <utility>

namespace fnd {

// The instance of T that T::shared() answers while one is installed: the app
// context installs the ones it owns, a test its fresh ones, and T::shared()
// falls back to its own instance of the process when none is. Scopes nest:
// each gives back the instance it replaced when it goes. Main thread only.
template <class T>
class Installed {
  public:
    // The installed instance, nullptr when none is.
    static T* current() { return current_; }

    class Scope {
      public:
        explicit Scope(T& instance) : previous_(std::exchange(current_, &instance)) {}
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        T* previous_;
    };

  private:
    static inline T* current_ = nullptr;
};

}  // namespace fnd
