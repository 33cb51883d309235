#pragma once

// The full-window loading overlay, which the common controls draw above
// this layer; the app installs theirs (fnd::Installed<LoadingOverlay>::Scope)
// and code of this layer shows and hides it through current(). Main thread
// only.
class LoadingOverlay {
  public:
    virtual ~LoadingOverlay() = default;

    virtual void show() = 0;
    virtual void hide() = 0;

    // The installed overlay; while none is, NoLoadingOverlay.
    static LoadingOverlay& current();
};

// Shows nothing and writes an error for each use: nothing was installed.
class NoLoadingOverlay : public LoadingOverlay {
  public:
    void show() override;
    void hide() override;
};
