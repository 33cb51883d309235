/*
 * Shows three totals for the current period in equal columns, with a round add button and a paste
 * button floating above the tab bar. viewDidLoad builds the views and subscribes to four
 * notifications, layout gives them frames, fonts and colours, and reload fills in the amounts.
 * Button taps and the widget notifications end in the same handlers, which push an entry screen on
 * the navigation controller. The columns are matched by index, so captions_, figures_ and the
 * values in reload must keep one order: income, expense, balance.
 */
#include "app/RecordsTabStandIn.h"

#include <vector>

#include "app/base/BaseViewController.h"
#include "app/base/TabRoots.h"
#include "controls/CommonButton.h"
#include "controls/NSStringAwesome.h"
#include "entry/EntryCodes.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "app/quentaAppDelegate.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/Bundle.h"
#include "foundation/ui/AppTheme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"

namespace {

constexpr uint32_t kGlyphPlus = 0xF067;
// Width and height of the add button; half of it, 28, is its corner radius, which turns the square
// into a circle.
constexpr double kAddButtonSide = 56;
constexpr int kMonthPeriod = 6;

class RecordsTabStandIn : public BaseViewController, public RecordsTabRoot {
  public:
    // The handlers hold only weak pointers, so a late call would do nothing, but they would stay
    // registered if their tokens were not handed back here.
    ~RecordsTabStandIn() override {
        for (auto t : tokens_) fnd::NotificationCenter::defaultCenter().removeObserver(t);
    }

    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        // Each key gives one column: a caption and a figure label that stays empty until reload.
        // Both vectors grow together, so an index means the same column in each.
        for (const char* key : {"main_title_btn5", "main_title_btn6", "stats_user_total"}) {
            auto caption = std::make_shared<ui::Label>();
            caption->setText(NSStringLocalized::localizedXml(key));
            caption->setTextAlignment(ui::TextAlignment::Center);
            view()->addSubview(caption);
            captions_.push_back(caption);
            auto figure = std::make_shared<ui::Label>();
            figure->setTextAlignment(ui::TextAlignment::Center);
            figure->setAccessibilityIdentifier(key);
            view()->addSubview(figure);
            figures_.push_back(figure);
        }
        buttonInput_ = std::make_shared<CommonButton>();
        buttonInput_->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
        buttonInput_->titleLabel()->setFont(
            ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
        buttonInput_->setAccessibilityLabel(NSStringLocalized::localizedXml("config_add_button"));
        buttonInput_->layer().cornerRadius = kAddButtonSide / 2;
        // The shadow falls outside the button's bounds, so clipping to them would cut it off.
        buttonInput_->layer().masksToBounds = false;
        buttonInput_->layer().shadowOffset = {0, 2};
        buttonInput_->layer().shadowColor = AppTheme::black().withAlpha(0.16);
        buttonInput_->layer().shadowOpacity = 1;
        // shared_from_this needs a shared_ptr that already owns the screen, which is why the
        // factory below uses make_shared.
        auto self = std::static_pointer_cast<RecordsTabStandIn>(shared_from_this());
        buttonInput_->addTarget(self, &RecordsTabStandIn::inputViewControl,
                                ui::ControlEvents::TouchUpInside);
        view()->addSubview(buttonInput_);

        // The paste action: the person asks for it, so only then is the
        // pasteboard read; its title counts the saved texts.
        buttonPaste_ = std::make_shared<CommonButton>();
        buttonPaste_->setAccessibilityIdentifier("smsPaste");
        buttonPaste_->layer().cornerRadius = 5;
        buttonPaste_->addTarget(self, &RecordsTabStandIn::pasteControl,
                                ui::ControlEvents::TouchUpInside);
        view()->addSubview(buttonPaste_);
        addSmsCountOfButtonSmsPaste();

        // A strong pointer in these handlers would keep the screen alive, and the destructor that
        // unregisters them would then not run.
        std::weak_ptr<RecordsTabStandIn> weak = self;
        observe("widgetentry", [weak] {
            if (auto s = weak.lock()) s->inputViewControl();
        });
        observe("widgetinentry", [weak] {
            if (auto s = weak.lock()) s->inputInControl();
        });
        observe("widgetpaste", [weak] {
            if (auto s = weak.lock()) s->pasteControl();
        });
        observe("InOutRootViewControllerReload", [weak] {
            if (auto s = weak.lock()) s->reload();
        });
    }

    void viewWillAppear(bool animated) override {
        BaseViewController::viewWillAppear(animated);
        showTabbar();
        reload();
        // The number of saved texts may have changed while another screen was in front, so the
        // title is made again.
        addSmsCountOfButtonSmsPaste();
    }

    void viewWillLayoutSubviews() override {
        BaseViewController::viewWillLayoutSubviews();
        const double w = view()->bounds().size.width;
        // Three equal columns: at a width of 390 each is 130 wide and they start at 0, 130 and
        // 260.
        const double column = w / 3;
        for (std::size_t i = 0; i < figures_.size(); ++i) {
            const double x = column * static_cast<double>(i);
            captions_[i]->setFrame({x, 16, column, 20});
            captions_[i]->setFont(AppTheme::fontR(13));
            captions_[i]->setTextColor(AppTheme::textMedium());
            figures_[i]->setFrame({x, 38, column, 24});
            figures_[i]->setFont(AppTheme::fontM(16));
        }
        figures_[0]->setTextColor(AppTheme::colorInMoney());
        figures_[1]->setTextColor(AppTheme::colorOutMoney());
        figures_[2]->setTextColor(AppTheme::reversal());
        auto tabs = tabBarController();
        // Outside a tab bar controller the configured height stands in for the real bar's.
        const double tabBar = tabs ? tabs->tabBar()->frame().height() : Config::TabBarHeight();
        const double bottom = view()->bounds().size.height - tabBar;
        // Both buttons share one centre line. With bottom at 750 the add button starts at 674 and
        // the paste button at 680; adding half their heights, 28 and 22, gives 702 for both. A
        // change to one height or margin needs a matching change in the other.
        buttonInput_->setFrame({w - kAddButtonSide - 20, bottom - kAddButtonSide - 20,
                                kAddButtonSide, kAddButtonSide});
        buttonPaste_->setFrame({20, bottom - 44 - 26, 160, 44});
        buttonPaste_->setBackgroundColor(AppTheme::active());
        buttonPaste_->setTitleColor(AppTheme::white());
        buttonInput_->setBackgroundColor(AppTheme::active());
        buttonInput_->setTitleColor(AppTheme::white());
    }

    // The current period's figures, as the summary bar shows them.
    void reload() override {
        // Before the view is loaded there are no labels to fill, so the store is not queried.
        if (!isViewLoaded()) return;
        const auto period = Util::getStartEndDate(fnd::Date::now(), kMonthPeriod,
                                                  mb::PeriodSettings::shared().appStartDay, true);
        // Both a start and an end are needed for the sum; with fewer dates the old figures stay.
        if (period.size() < 2) return;
        const InOutAmount sums =
            InOutComeRepository().sumInOutAmount("amount", false, {}, period[0], period[1]);
        const double in = sums.inAmount, out = sums.outAmount;
        const auto* main = mb::CurrencySettings::shared().mainCurrency.get();
        // Income 500 and expense 620 give 500, 620 and -120. The loop below runs over the labels,
        // so a fourth label without a fourth value would read past this array.
        const double values[] = {in, out, in - out};
        for (std::size_t i = 0; i < figures_.size(); ++i)
            figures_[i]->setText(CalcCurrency::showMoneyByCurrecy(0, values[i], main));
    }

    // The saved texts waiting in the app group (the pasteboard is not read).
    void addSmsCountOfButtonSmsPaste() override {
        // A call that comes before viewDidLoad has made the button is ignored; viewDidLoad sets
        // the title itself.
        if (!buttonPaste_) return;
        const int saved = Util::countSmsPaste();
        std::string title = fnd::Bundle::mainBundle().localizedString("Paste", "Paste");
        // Three saved texts give the word followed by (3); with none the word stands alone.
        if (saved > 0) title += " (" + std::to_string(saved) + ")";
        buttonPaste_->setTitle(title);
    }

    // Opens the entry screen on the waiting messages: a text handed over by
    // another program first, else the pasteboard and the saved texts.
    void pasteControl() {
        auto nav = navigationController();
        // Checked first, so that without a stack to push on neither the queue nor the handed-over
        // text is touched.
        if (!nav) return;
        SmsParsingMulti& queue = SmsParsingMulti::sharedSmsParsingMulti();
        // The queue is made ready before the entry screen exists: the run begins, then a
        // handed-over text, if there is one, is set on it.
        queue.beginRun();
        if (auto* delegate = quentaAppDelegate::shared())
            if (auto text = delegate->takeHandedOverText()) queue.setHandedOverText(*text);
        moneyInputViewCon_ = MoneyInputViewCon::initInput(
            mb::entry::Mode::NewExpense, mb::entry::Kind::Expense, mb::entry::Back::Paste, nullptr);
        nav->pushViewController(moneyInputViewCon_, true);
    }

    void inputViewControl() { push(mb::entry::Mode::NewExpense, mb::entry::Kind::Expense); }

    void inputInControl() { push(mb::entry::Mode::NewIncome, mb::entry::Kind::Income); }

  private:
    // The add button and both entry notifications come through here and differ only in mode and
    // kind. Without a navigation controller the request is dropped.
    void push(int mode, int kind) {
        auto nav = navigationController();
        if (!nav) return;
        moneyInputViewCon_ =
            MoneyInputViewCon::initInput(mode, kind, mb::entry::Back::Normal, nullptr);
        nav->pushViewController(moneyInputViewCon_, true);
    }

    // Drops the notification's payload, since no handler here uses it, and keeps the token for the
    // destructor.
    void observe(const char* name, std::function<void()> handler) {
        tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
            name, [handler = std::move(handler)](const fnd::Notification&) { handler(); }));
    }

    std::vector<std::shared_ptr<ui::Label>> captions_;
    std::vector<std::shared_ptr<ui::Label>> figures_;
    std::shared_ptr<CommonButton> buttonInput_;
    std::shared_ptr<CommonButton> buttonPaste_;
    // The entry screen opened last. This reference keeps it alive after it is popped, until the
    // next one replaces it or this screen goes.
    std::shared_ptr<MoneyInputViewCon> moneyInputViewCon_;
    std::vector<fnd::ObserverToken> tokens_;
};

}  // namespace

std::shared_ptr<BaseViewController> makeRecordsTabStandIn() {
    return std::make_shared<RecordsTabStandIn>();
}
