#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "online/CloudCore.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/NetworkUtil.h"
#include "online/SyncCore.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/store/FetchRequest.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"
#include "cloudfake/FakeCloud.h"
#include "support/CloudSyncStandIn.h"
#include "support/MacroListsStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/SyncUiStandIn.h"
#include "support/TempHome.h"

namespace synceng {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<std::string, store::Value>>;

// 2025-12-01 09:00 UTC.
constexpr int64_t kStartMillis = 1764579600000;
constexpr int kBook = 5;

// One device: its own data home (its store, its sign-in, its delta files).
struct DeviceHome {
    std::string id;
    fs::path root;
    std::unique_ptr<StoreStack> stack;
};

// Devices of one user on one fake cloud; `use` makes one of them the one
// the process runs as, as if it were that device's program.
class SyncEngineTest : public ::testing::Test {
  protected:
    SyncEngineTest() : clock(kStartMillis) {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        net::Reachability::setOverride(2);
        NetworkUtil::initCheckNetwork();
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
        mbtest::FakeCloud::User user;
        user.id = "u1";
        user.email = "kim@example.com";
        user.password = "Secret12!";
        cloud.addUser(user);
        cloud.addBook("u1", kBook, "Home", true);
        SyncCore::sharedSyncCore().reset();
    }
    ~SyncEngineTest() override {
        SyncCore::sharedSyncCore().reset();
        StoreStack::setShared(nullptr);
        for (auto& d : devices) d->stack.reset();
        fnd::DataHome::setRoot(previousRoot);
        fnd::UserDefaults::resetStandardUserDefaults();
        fnd::Device::reload();
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        CloudSettings::setApiBaseSource(nullptr);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
        LocalizableXmlUtil::setTables({}, {});
        std::error_code ec;
        for (auto& d : devices) fs::remove_all(d->root, ec);
    }

    // A signed-in device of user u1 with an empty store of its own.
    DeviceHome& addDevice(const std::string& id) {
        auto device = std::make_unique<DeviceHome>();
        device->id = id;
        std::string tmpl = (fs::temp_directory_path() / "mirabook-sync-XXXXXX").string();
        EXPECT_TRUE(::mkdtemp(tmpl.data()));
        device->root = tmpl;
        devices.push_back(std::move(device));
        DeviceHome& d = *devices.back();
        use(d);
        fnd::DataHome::ensureLayout();
        fnd::Device::save(mbtest::pinnedDevice("en_US", "UTC"));
        fnd::Device::reload();
        fs::create_directories(PathUtil::document());
        {
            // The store the device used before it signed in.
            StoreStack signedOut([] { return PathUtil::dbFilePathOfDocument(); });
            EXPECT_TRUE(signedOut.managedObjectContext());
        }
        EXPECT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply("u1", id)));
        CurrentUser::setListBook(cloud.books("u1"));
        d.stack = std::make_unique<StoreStack>([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(d.stack.get());
        EXPECT_TRUE(d.stack->managedObjectContext());
        CommonData::ReloadTheData();
        return d;
    }

    // The process becomes this device.
    void use(DeviceHome& d) {
        StoreStack::setShared(nullptr);
        fnd::DataHome::setRoot(d.root);
        fnd::UserDefaults::resetStandardUserDefaults();
        fnd::Device::reload();
        SyncCore::sharedSyncCore().reset();
        if (d.stack) {
            StoreStack::setShared(d.stack.get());
            CommonData::ReloadTheData();
        }
    }

    store::Context& context() { return *StoreStack::shared()->managedObjectContext(); }

    // Puts the row in with these values, pending upload, and saves.
    store::ObjectPtr put(const std::string& entity, const std::string& uid, Values values) {
        store::ObjectPtr row = this->row(entity, uid);
        if (!row) row = context().insertObject(entity, uid);
        EXPECT_NE(row, nullptr) << entity;
        if (!row) return nullptr;
        for (const auto& [name, value] : values)
            EXPECT_TRUE(row->setValue(name, value)) << entity << "." << name;
        row->setValue("isSynced", store::Value(1));
        auto saved = context().save();
        EXPECT_TRUE(saved) << saved.error().message;
        return row;
    }
    store::ObjectPtr row(const std::string& entity, const std::string& uid) {
        auto found = context().fetch(
            store::FetchRequest(entity, store::Predicate::equal("uid", store::Value(uid))));
        return found && !found->empty() ? found->front() : nullptr;
    }
    std::string text(const std::string& entity, const std::string& uid, const std::string& key) {
        auto r = row(entity, uid);
        return r ? r->value(key).asText() : std::string("<none>");
    }

    // The cross-platform form of an empty store, as the server keeps it.
    std::string emptyServerStore() {
        const fs::path out = devices.front()->root / "empty.sqlite";
        StoreStack fresh([root = devices.front()->root] { return root / "fresh.sqlite"; });
        EXPECT_TRUE(fresh.managedObjectContext());
        EXPECT_TRUE(MyDBCopyAndroid().copy(fresh.dbFilePath(), out));
        return fnd::FileUtil::readAll(out).value_or("");
    }
    void putServerStore(const std::string& name, const std::string& bytes) {
        cloud.putFile("u1", kBook, {name, bytes, "application/octet-stream", 0});
    }

    // Runs a full sync on the current device until it ended; false when
    // it did not end. Photo runs that follow are let finish too.
    bool fullSync() {
        const int before = seen.completed;
        const std::size_t toasts = seen.toasts.size();
        SyncCore::sharedSyncCore().syncAll();
        const bool ended = mbtest::pumpUntil([&] {
            return seen.completed > before || seen.toasts.size() > toasts ||
                   !CurrentUser::isLogin();
        });
        settle();
        return ended && seen.completed > before;
    }
    // Lets timers and other threads' work of the last step run out.
    void settle() {
        mbtest::pumpUntil([&] {
            const SyncCore& core = SyncCore::sharedSyncCore();
            return !core.isPhotoUploading() && !core.isPhotoDeleting() &&
                   !core.isDeltaUploading();
        });
        mbtest::pump(1.5);
    }
    // A save's upload; the outcome (uploaded, error domain).
    std::pair<bool, std::string> saveAndUpload() {
        bool done = false;
        std::pair<bool, std::string> outcome;
        SyncCore::sharedSyncCore().syncDetal([&](bool uploaded, std::optional<net::Error> e) {
            outcome = {uploaded, e ? e->domain : std::string()};
            done = true;
        });
        EXPECT_TRUE(mbtest::pumpUntil([&] { return done; }));
        settle();
        return outcome;
    }

    int requestsTo(const std::string& prefix) {
        int n = 0;
        for (const auto& r : cloud.server().requests())
            if (r.path.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    mbtest::ManualClock clock;
    mbtest::FakeCloud cloud;
    // No message macros here; storage's own requests are refused, as
    // before the app installs its cloud requests.
    mbtest::MacroListsStandIn macroLists;
    mbtest::CloudSyncStandIn cloudSync;
    // What the engine asked of the screens.
    mbtest::SyncUiStandIn seen;
    fs::path previousRoot = fnd::DataHome::root();
    std::vector<std::unique_ptr<DeviceHome>> devices;
};

}  // namespace synceng
