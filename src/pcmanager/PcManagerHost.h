#pragma once

#include <string>

// What the PC manager asks of the program around it. The app implements it
// and hands it to the service; tests hand in a stand-in. Main thread.
class PcManagerHost {
  public:
    virtual ~PcManagerHost() = default;
    // Recomputes every account's balance (the start data ask for it).
    virtual void sumAssetAll() = 0;
    // Starts the cloud sync after a write (reloads the cached lists).
    virtual void cloudSync() = 0;
    // Puts the uploaded file of that name (beside the store) in the store's
    // place and reloads the caches; false when it was refused.
    virtual bool newFileUploaded(const std::string& fileName) = 0;
    // Whether the passcode screen is up: nothing of the book is served.
    virtual bool bookLocked() const = 0;
};
