#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Device.h"
#include "platform/store/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "storage/AssetRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordDraft.h"
#include "storage/RecordWriter.h"
#include "storage/StoreStack.h"
#include "support/AppReset.h"
#include "support/ContextHome.h"
#include "support/LifetimeStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace backuptest {

// 2024-01-05 09:05:03 UTC.
constexpr int64_t kNowMillis = 1704445503000;

inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The running program on a fresh home with the real services.
class BackupTest : public ::testing::Test {
  public:
    BackupTest() : home("en_US") {
        Config::initSelf();
        mbtest::resetProcessState();
        AppWiring::installServices();
        lifetime.emplace();
    }
    ~BackupTest() override {
        console_.reset();
        app.reset();
        mbtest::resetProcessState();
    }
    void SetUp() override {
        app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        mbtest::pump(1);
        console_ = std::make_unique<AppConsole>(*app, out_);
    }

    void command(const std::string& line) {
        const auto outcome = console_->execute(line);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console_->screen();
        mbtest::pump(0.5);
    }
    void tap(const std::string& what) { command("tap " + what); }
    bool shows(const std::string& what) { return console_->screen().find(what) != std::string::npos; }
    std::string screenText() { return console_->screen(); }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    static std::string strings(const char* key) { return NSStringEasy::localized(key); }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = app->settingNavi();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }

    // An expense of `amount` with the content, on the first account.
    void addRecord(const std::string& content, double amount) {
        auto assets = AssetRepository().getAssetList(false);
        ASSERT_FALSE(assets.empty());
        RecordDraft draft;
        draft.kind = mb::RecordKind::Expense;
        draft.amount = draft.amountSub = amount;
        draft.assetUid = assets.front()->uid();
        draft.date = fnd::Date::now();
        draft.content = content;
        auto written = RecordWriter().write(draft);
        ASSERT_TRUE(written.ok()) << written.error().message;
    }
    // Live records with the content, read from the store file.
    int recordsNamed(const std::string& content) {
        auto& db = StoreStack::shared()->myDB();
        auto st = db.prepare("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCONTENT = ? AND ZISDEL = 0");
        if (!st.ok()) return -1;
        st.bind(1, store::Value(content));
        if (st.step() != store::Statement::Step::Row) return -1;
        return st.columnInt(0);
    }
    std::filesystem::path storePath() { return PathUtil::dbFilePath(); }

    mbtest::ContextHome home;
    // The process never ends; made after the wiring, which installs the real one.
    std::optional<mbtest::LifetimeStandIn> lifetime;
    mbtest::ManualClock clock{kNowMillis};
    std::shared_ptr<quentaAppDelegate> app;

  private:
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
};

}  // namespace backuptest
