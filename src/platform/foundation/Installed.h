#pragma once

#include <utility>

namespace fnd {

// Writes the error that `service` was used while none was installed: in the
// wired program every service is installed, so this names a wiring fault.
void reportUninstalled(const char* service);

// The instance of T that T::shared() answers while one is installed: the app
// context installs the ones it owns, a test its fresh ones, and T::shared()
// falls back to its own instance of the process when none is. Scopes nest:
// the latest that lives answers; one that ends before a later one leaves the
// later one answering (a test's stand-in made before the context's wiring).
// Main thread only.
template <class T>
class Installed {
  public:
    // The installed instance, nullptr when none is.
    static T* current() { return top_ ? top_->instance_ : nullptr; }
    // The installed instance, else the process's one `Fallback`, made on
    // first use: the process's own T where no context lives, or a service's
    // stand-in for when no app is wired.
    template <class Fallback>
    static T& currentOr() {
        if (T* installed = current()) return *installed;
        static Fallback fallback;
        return fallback;
    }

    class Scope {
      public:
        explicit Scope(T& instance) : instance_(&instance), below_(std::exchange(top_, this)) {}
        ~Scope() {
            for (Scope** link = &top_; *link; link = &(*link)->below_)
                if (*link == this) {
                    *link = below_;
                    return;
                }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        friend class Installed;
        T* instance_;
        Scope* below_;
    };

  private:
    static inline Scope* top_ = nullptr;
};

}  // namespace fnd
