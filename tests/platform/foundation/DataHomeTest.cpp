/*
 * Each test first builds a TempHome, which points DataHome at a scratch folder, and then checks
 * the folder layout, its permission bits and the device settings. Device::parse takes its text
 * directly, so the fallback test writes no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "support/TempHome.h"

TEST(DataHome, LayoutAndDeviceSettingsLiveInTheHome) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    EXPECT_EQ(fnd::DataHome::root(), home.path());
    EXPECT_TRUE(std::filesystem::is_directory(fnd::DataHome::documents()));
    EXPECT_TRUE(std::filesystem::is_directory(fnd::DataHome::group()));
    struct stat st {};
    ASSERT_EQ(::stat(fnd::DataHome::keychain().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fnd::Device::reload();  // read back what TempHome wrote
    auto d = fnd::Device::current();
    EXPECT_EQ(d->locale, "ko_KR");
    EXPECT_EQ(d->timeZone, "Asia/Seoul");
}

TEST(DataHome, TheHomeAndWhatIsMadeInItAreForTheOwnerOnly) {
    mbtest::TempHome home;
    // Left open by an earlier version.
    for (const auto& dir : {home.path(), fnd::DataHome::documents(), fnd::DataHome::group()})
        ::chmod(dir.c_str(), 0755);
    // The folders stand at 0755 here, so the call has to tighten existing ones, not just create
    // missing ones.
    ASSERT_TRUE(fnd::DataHome::ensureLayout());
    // Made afterwards, by any means.
    std::filesystem::create_directories(fnd::DataHome::group() / "Library" / "Inbox");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // scan.
    std::ofstream(fnd::DataHome::documents() / "notes.txt") << "x";
    EXPECT_EQ(mbtest::openToOthers(home.path()), std::vector<std::string>{});
    struct stat st {};
    ASSERT_EQ(::stat(home.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DataHome, BadDeviceFileFallsBackToMachineDefaults) {
    mbtest::TempHome home;
    fnd::DeviceSettings d = fnd::Device::parse("{not json");
    EXPECT_FALSE(d.locale.empty());
    EXPECT_FALSE(d.timeZone.empty());
    // Fields are judged one by one: the good locale is kept although the width is text.
    d = fnd::Device::parse(R"({"locale":"de_DE","screenWidth":"wide"})");
    EXPECT_EQ(d.locale, "de_DE");
    EXPECT_EQ(d.screenWidth, 390);  // a wrong type keeps the default
}
