#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"

namespace mbtest {

// A fresh data home for one test: a temporary folder with its layout made,
// set as the process's home, with a pinned locale and time zone. The
// previous home and device settings come back when it goes out of scope.
class TempHome {
  public:
    explicit TempHome(const std::string& locale = "en_US", const std::string& timeZone = "UTC");
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return root_; }
    // Pins other device answers for this test (written to device.json).
    void setDevice(const fnd::DeviceSettings& settings);
    fnd::DeviceSettings device() const;

  private:
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

// What under the folder others than its owner may read, write or enter,
// with its mode (octal), as paths relative to the folder; nothing in a
// data home should be.
std::vector<std::string> openToOthers(const std::filesystem::path& folder);

// Settings with the given locale and time zone and fixed answers for the
// rest, independent of the machine the test runs on.
fnd::DeviceSettings pinnedDevice(const std::string& locale, const std::string& timeZone);

}  // namespace mbtest
