/*
 * Shows a plain table of settings entries and opens the screen behind the one tapped.
 * settingReload() builds the list of rows, each with a title, an optional detail text and a
 * function that makes its screen; the table methods then read that list by row index. The list is
 * rebuilt whenever the tab is about to appear, so currency changes made on a pushed screen show up
 * on return. Screens are made only on a tap, and one that comes back null means there is nothing
 * to push.
 */
#include "app/MoreTabStandIn.h"

#include <functional>
#include <string>
#include <vector>

#include "accounts/AccountScreens.h"
#include "backup/screens/BackupScreens.h"
#include "app/base/BaseViewController.h"
#include "app/base/TabRoots.h"
#include "budgets/BudgetScreens.h"
#include "budgets/BudgetMainView.h"
#include "categories/screens/CategoryScreens.h"
#include "controls/TextAndDetailCell.h"
#include "controls/ViewGlobal.h"
#include "entry/RepeatDisplayViewCon.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/ui/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "app/quentaAppDelegate.h"
#include "settings/SettingsServices.h"
#include "pcmanager/screens/PCEditingView.h"
#include "pcmanager/screens/PCHelpViewController.h"
#include "foundation/NSStringEasy.h"
#include "messages/screens/SmsSettingViewCon.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

constexpr const char* kCellId = "MoreCell";
constexpr double kRowHeight = 50;
constexpr double kDetailRowHeight = 63;

class MoreTabStandIn : public BaseViewController,
                       public MoreTabRoot,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
  public:
    // One table line. An empty detail also selects the lower row height, and open may return null
    // when it has shown its screen itself or can't make one.
    struct Row {
        std::string title;
        std::string detail;
        std::function<std::shared_ptr<ui::ViewController>()> open;
    };

    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        auto self = std::static_pointer_cast<MoreTabStandIn>(shared_from_this());
        // The table is handed this object to serve it, which needs shared ownership;
        // makeMoreTabStandIn() provides that through make_shared.
        table_ = ViewGlobal().viewTableViewPlain(self);
        // cellForRowAtIndexPath() casts dequeued cells to TextAndDetailCell without a check, so
        // the factory under this id must keep making that type.
        table_->registerCellFactory(kCellId, [](const std::string& id) {
            return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Subtitle, id);
        });
        view()->addSubview(table_);
        setTitle(NSStringLocalized::localizedXml("menu_more_text"));
    }
    void viewWillAppear(bool animated) override {
        BaseViewController::viewWillAppear(animated);
        showTabbar();
        settingReload();
    }
    void viewDidLayoutSubviews() override {
        BaseViewController::viewDidLayoutSubviews();
        table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
    }

    void settingReload() override {
        // The table exists only after viewDidLoad(), so a reload asked for earlier has to stop
        // here; the first appearance builds the rows anyway.
        if (!isViewLoaded()) return;
        // Without this, each reload would append a second set of rows. Starting over also lets the
        // optional accounts entry appear once its hook is set.
        rows_.clear();
        // This row and the next open the same editor and differ only in the argument that picks
        // the category list.
        rows_.push_back({NSStringLocalized::localizedXml("config2_list1"), "",
                         [] { return CategoryScreens::makeCategoryEdit(0); }});
        rows_.push_back({NSStringLocalized::localizedXml("config2_list2"), "",
                         [] { return CategoryScreens::makeCategoryEdit(1); }});
        // May be empty; the detail is then empty too and the row stays low. A currency with code
        // USD and symbol $ reads "USD($)".
        const auto& main = mb::CurrencySettings::shared().mainCurrency;
        rows_.push_back({NSStringLocalized::localizedXml("config_setting_list3"),
                         main ? fnd::format("%@(%@)", main->iso(), main->symbol()) : std::string(),
                         [] { return CategoryScreens::makeMainCurrencyEditor(); }});
        // Joins the sub-currency symbols with a comma between them: $ and £ become "$, £", and an
        // empty list leaves the detail empty.
        std::string symbols;
        for (const auto& c : CurrencyRepository().getListCurrencyByMainIso())
            symbols += (symbols.empty() ? "" : ", ") + c->symbol();
        rows_.push_back({NSStringLocalized::localizedXml("config_setting_list4"), symbols,
                         [] { return CategoryScreens::makeCurrencySubList(nullptr); }});
        rows_.push_back({NSStringLocalized::localizedXml("config2_list5"), "",
                         [] { return RepeatDisplayViewCon::initRepeatDisplayViewCon(); }});
        // The passcode settings are opened on the app's settings navigation directly, so the
        // function returns null to keep didSelectRowAtIndexPath() from pushing anything more.
        rows_.push_back({NSStringLocalized::localizedXml("config_button_text4"), "",
                         []() -> std::shared_ptr<ui::ViewController> {
                             if (auto* app = quentaAppDelegate::shared())
                                 SettingsServices::openPasscodeSettings(app->settingNavi());
                             return nullptr;
                         }});
        rows_.push_back({NSStringEasy::localized("Transaction Settings"), "",
                         [] { return SettingsServices::makeTransactionSettings(); }});
        rows_.push_back({NSStringLocalized::localizedXml("notification_daily_check_title"), "",
                         [] { return SettingsServices::makeDailyReminder(); }});
        rows_.push_back({NSStringLocalized::localizedXml("budget_detail_budget"), "",
                         [] { return BudgetScreens::makeBudgetMainView(); }});
        rows_.push_back({NSStringLocalized::localizedXml("config2_list4"), "",
                         [] { return BudgetScreens::makeBudgetSettings(); }});
        rows_.push_back({NSStringLocalized::localizedXml("config_button_text5"), "", [] { return BackupScreens::makeSettingBackupView(); }});
        rows_.push_back({NSStringEasy::localized("Copy-Paste Settings"), "", [] { return SmsSettingViewCon::initWidthIsMainLoad(false); }});
        // The accounts subsystem's settings menu, when it is installed.
        if (mb::accounts::AccountScreens::shared().settingsMenu)
            rows_.push_back({NSStringLocalized::localizedXml("config_button_text1_title"), "",
                             [] { return mb::accounts::AccountScreens::shared().settingsMenu(); }});
        // The delegate is looked up at the tap and not at the reload; without one, this row and
        // the next return null and the tap opens nothing. Both screens work with the delegate's
        // one manager.
        rows_.push_back({NSStringLocalized::localizedXml("pcmanager_title"), "", []() -> std::shared_ptr<ui::ViewController> { auto* app = quentaAppDelegate::shared(); return app ? std::make_shared<PCEditingView>(app->pcManager()) : nullptr; }});
        rows_.push_back({NSStringLocalized::localizedXml("cloud_pc_active_title"), "", []() -> std::shared_ptr<ui::ViewController> { auto* app = quentaAppDelegate::shared(); return app ? std::make_shared<PCHelpViewController>(app->pcManager()) : nullptr; }});
        // Comes last, so the table asks for counts, heights and cells only once the list is
        // complete.
        table_->reloadData();
    }

    int numberOfRowsInSection(ui::TableView&, int) override {
        return static_cast<int>(rows_.size());
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        // Rows with a detail text get 63 points to fit the second line, the others 50.
        return rows_[static_cast<size_t>(path.row)].detail.empty() ? kRowHeight : kDetailRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override {
        auto cell =
            std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell(kCellId, path));
        const Row& row = rows_[static_cast<size_t>(path.row)];
        // A reused cell may still carry another row's content, so texts, fonts, colours and lines
        // are set on every call, empty details included.
        cell->textLabel()->setText(row.title);
        cell->textLabel()->setFont(AppTheme::fontR(15));
        cell->textLabel()->setTextColor(AppTheme::reversal());
        cell->detailTextLabel()->setText(row.detail);
        cell->detailTextLabel()->setFont(AppTheme::fontR(12));
        cell->detailTextLabel()->setTextColor(AppTheme::textLight());
        cell->setBackgroundColor(AppTheme::base());
        // Only the first row draws its top line; further down, the bottom line of the row above
        // already marks the border, and a second one would double it.
        cell->lineTop()->setHidden(path.row != 0);
        cell->lineBottom()->setHidden(false);
        return cell;
    }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
        // Done before the early return, so the highlight goes away even when no screen opens.
        table.deselectRowAtIndexPath(path, true);
        auto nav = navigationController();
        if (!nav) return;
        if (auto screen = rows_[static_cast<size_t>(path.row)].open()) nav->pushViewController(screen, true);
    }

  private:
    std::shared_ptr<ui::TableView> table_;
    // The position in this list is the table's row number, so it must not change without a
    // reloadData() after it.
    std::vector<Row> rows_;
};

}  // namespace

std::shared_ptr<BaseViewController> makeMoreTabStandIn() {
    return std::make_shared<MoreTabStandIn>();
}
