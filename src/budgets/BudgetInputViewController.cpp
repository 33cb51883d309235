/*
 * Lets the user type one budget target's amount on a keypad and writes it to the budget store. The
 * constructor looks up the amount being edited, and whether it found one later decides which write
 * saveBudget makes. While the keypad is up, its callbacks feed two separate places: the title of
 * amountBtn_ and the number in thisBudgetAmount. Saving runs in two steps, didTabBtnSave and,
 * after a delay, finishSave, with saving_ holding off a second save and a late keypad in between.
 */
#include "budgets/BudgetInputViewController.h"

#include "budgets/BudgetScreenSupport.h"
#include "screenkit/controls/CommonButton.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "screenkit/controls/MoneyCalcKeys.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"

namespace Support = BudgetScreenSupport;

std::shared_ptr<BudgetInputViewController> BudgetInputViewController::make(
    int action, const BudgetModel& model, int pInOutType, int pDayInt, int pDpType) {
    // The screen has to be owned by a shared_ptr, because viewDidLoad and later methods call
    // shared_from_this(), which throws std::bad_weak_ptr on an object without such an owner.
    return std::make_shared<BudgetInputViewController>(action, model, pInOutType, pDayInt, pDpType);
}

BudgetInputViewController::BudgetInputViewController(int action, const BudgetModel& model,
                                                     int pInOutType, int pDayInt, int pDpType)
    : budgetActionType(action),
      budgetModel(model),
      inOutType(pInOutType),
      dayCalcInt(pDayInt),
      dpType(pDpType) {
    budgetRepository = std::make_shared<BudgetRepository>();
    // modiBudgetAmount stays null for a one-period edit with day 0, and also when the lookup finds
    // nothing. saveBudget reads that null as "no amount yet", and startText then opens the keypad
    // empty.
    const int total = totalType();
    if (budgetActionType == Support::kActionDefault)
        modiBudgetAmount = budgetRepository->budgetAmountDefault(
            budgetModel.transfer, budgetModel.key, inOutType, dayCalcInt, dpType, total);
    else if (budgetActionType == Support::kActionOnePeriod && dayCalcInt != 0)
        modiBudgetAmount = budgetRepository->budgetAmountPastLatelyWithData(
            budgetModel.transfer, budgetModel.key, inOutType, dayCalcInt, dpType, total);
    isShowAd = false;
}

int BudgetInputViewController::totalType() const {
    return Support::totalTypeOf(budgetModel);
}

std::string BudgetInputViewController::screenTitle() const {
    // The default amount and a new budget belong to no single period, so they show the target's
    // name. Otherwise the title is the period being edited.
    if (budgetActionType == Support::kActionDefault || dayCalcInt == 0) return budgetModel.name;
    const EasyDate p(dayCalcInt, dpType);
    const auto day = DateHelper::dateFromInt(dayCalcInt);
    switch (dpType) {
        case Support::kYear:
            return p.displayDate ? DateHelper::localStringWithFormat(*p.displayDate, "y") : "";
        case Support::kMonth:
            return day ? DateHelper::localStringWithFormat(*day, "y MMM") : "";
        case Support::kWeek: {
            if (!p.startDate) return {};
            // The end is 6 days after the start because both ends are part of the week: a week
            // starting on 3 March runs to 9 March. The year is requested for the first date alone.
            const fnd::Date first = DateHelper::beginningOfAppWeek(*p.startDate);
            return fnd::format(
                "%@ ~ %@", DateHelper::localStringWithFormat(first, "yyyy M. d."),
                DateHelper::localStringWithFormat(DateHelper::addDay(first, 6), "M. d."));
        }
        default:
            return {};
    }
}

std::string BudgetInputViewController::startText() const {
    if (!modiBudgetAmount) return {};
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    // Formats the stored amount with at most as many decimals as the main currency has, or none
    // when no main currency is set.
    return Util::getStringDoubleByMaximumFractionDigits(modiBudgetAmount->amount(),
                                                        main ? main->point() : 0);
}

void BudgetInputViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(screenTitle());
    view()->setBackgroundColor(AppTheme::base());

    amountBtn_ = std::make_shared<ui::Button>();
    amountBtn_->titleLabel()->setFont(AppTheme::fontR(15));
    amountBtn_->setTitleColor(AppTheme::reversal());
    amountBtn_->setTitle(Support::money(0, modiBudgetAmount ? modiBudgetAmount->amount() : 0.0));
    // The button serves as a label here: typing goes through the keypad, and doneMoneyCalcDisplay
    // updates the title.
    amountBtn_->setUserInteractionEnabled(false);
    view()->addSubview(amountBtn_);

    lineTextFieldBottom_ = std::make_shared<ui::View>();
    lineTextFieldBottom_->setBackgroundColor(AppTheme::BorderMain());
    view()->addSubview(lineTextFieldBottom_);

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->setTitle(NSStringLocalized::localizedXml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave_->setTitleColor(ui::Color::white());
    btnSave_->layer().cornerRadius = 8;
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setCustomHighliteBgColor(AppTheme::highlightActive());
    // The screen owns the button and the button keeps this handler, so a strong capture would form
    // a cycle and the screen would never be freed.
    std::weak_ptr<BudgetInputViewController> weak =
        std::static_pointer_cast<BudgetInputViewController>(shared_from_this());
    btnSave_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnSave();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnSave_);
    addNumberPadKeyCustom();
}

void BudgetInputViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    const double ratio = Config::IS_IPAD() ? 1 : ScreenRatio();
    amountBtn_->setFrame({20 * ratio, 38, w - 40 * ratio, 44});
    // Each frame starts from the one above, so the order matters: the amount ends at 38 + 44 = 82,
    // the line at 82.5, and the save button begins at 102.5.
    lineTextFieldBottom_->setFrame({20 * ratio, amountBtn_->frame().maxY(), w - 40 * ratio, 0.5});
    btnSave_->setFrame({15, lineTextFieldBottom_->frame().maxY() + 20, w - 30, 44});
}

void BudgetInputViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    isShowAd = false;
    // A keypad left from an earlier appearance is taken down first, since showKeypad creates a new
    // one and drops the reference to the old.
    if (moneyCalcView_ && moneyCalcView_->isShowed) moneyCalcView_->removeFromSuperview();
    std::weak_ptr<BudgetInputViewController> weak =
        std::static_pointer_cast<BudgetInputViewController>(shared_from_this());
    fnd::RunLoop::main().after(kKeypadDelay, [weak] {
        if (auto s = weak.lock()) s->showKeypad();
    });
}

void BudgetInputViewController::showKeypad() {
    // The delayed call from viewWillAppear can arrive after a save was started, and a keypad must
    // not come up over a screen about to close.
    if (saving_) return;
    moneyCalcView_ = MoneyCalcView::initMoneyCalcByType(0);
    moneyCalcView_->delegate =
        std::static_pointer_cast<BudgetInputViewController>(shared_from_this());
    // The keypad's own close and OK buttons are switched off, which leaves saving to btnSave_ and
    // the Return key.
    moneyCalcView_->closeBtn()->setHidden(true);
    moneyCalcView_->isShowOkBtn = false;
    moneyCalcView_->show(startText(), mb::CurrencySettings::shared().mainCurrency,
                         shared_from_this());
}

void BudgetInputViewController::viewWillTransitionToSize(ui::Size size,
                                                         ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    if (moneyCalcView_ && moneyCalcView_->isShowed) moneyCalcView_->reload();
}

void BudgetInputViewController::doneMoneyCalcDisplay(MoneyCalcView&,
                                                     const std::string& displayMoney, double) {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    // Changes the displayed text and leaves thisBudgetAmount alone. Without a main currency the
    // symbol and its position are passed as empty strings.
    amountBtn_->setTitle(Util::stringCalMoneyWidthCurrencySymbol(
        displayMoney, main ? main->symbolPosition() : std::string(),
        main ? main->symbol() : std::string()));
    view()->setNeedsLayout();
}

void BudgetInputViewController::doneMoneyCalcResult(MoneyCalcView&, const std::string& tempStr) {
    // This is the value that finishSave writes. An empty entry counts as 0.
    thisBudgetAmount = tempStr.empty() ? 0 : fnd::text::doubleValue(tempStr);
}

void BudgetInputViewController::didTabBtnSave() {
    if (saving_) return;
    saving_ = true;
    if (moneyCalcView_ && moneyCalcView_->isShowed) moneyCalcView_->hide();
    std::weak_ptr<BudgetInputViewController> weak =
        std::static_pointer_cast<BudgetInputViewController>(shared_from_this());
    // thisBudgetAmount is read in finishSave, not here, so a result the keypad delivers during the
    // delay is still the one saved. The weak pointer lets the screen go away in the meantime.
    fnd::RunLoop::main().after(kSaveDelay, [weak] {
        if (auto s = weak.lock()) s->finishSave();
    });
}

void BudgetInputViewController::finishSave() {
    if (!saveBudget(thisBudgetAmount)) {
        Support::showSaveFailed();
        // saving_ has to be cleared before showKeypad, which returns at once while it is set.
        // After a successful save it stays set, so further taps do nothing while the screen is
        // popped.
        saving_ = false;
        showKeypad();
        return;
    }
    removeNumberPadKyeCustom();
    Support::storeChanged(this);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool BudgetInputViewController::saveBudget(double amount) {
    BudgetRepository& store = *budgetRepository;
    const int kind = budgetModel.transfer;
    if (budgetActionType == Support::kActionDefault)
        return store.updateBudgetDefault(kind, budgetModel.key, inOutType, dpType, totalType(),
                                         amount, modiBudgetAmount);
    // For a one-period write the store is given the total as an empty target with
    // BudgetTotal::Total, and other targets by their key with BudgetTotal::Single.
    const std::string target = budgetModel.isTotal ? std::string() : budgetModel.key;
    const int total = budgetModel.isTotal ? mb::BudgetTotal::Total : mb::BudgetTotal::Single;
    // Reached with day 0 and also with a real day for which the constructor found no amount. Both
    // write at day 0, not at dayCalcInt.
    if (!modiBudgetAmount)
        return store.updateBudget(kind, target, inOutType, 0, dpType, total, amount);

    // Stays 0 when the day cannot be turned into a date or the period type is none of the three
    // below, and then nothing is carried to a next period.
    int nextDay = 0;
    if (auto day = DateHelper::dateFromInt(dayCalcInt)) {
        if (dpType == Support::kYear)
            nextDay = DateHelper::intDefault(DateHelper::addYear(*day, 1));
        else if (dpType == Support::kMonth)
            nextDay = DateHelper::intDefault(DateHelper::addMonth(*day, 1));
        else if (dpType == Support::kWeek)
            nextDay = DateHelper::intDefault(DateHelper::addDay(*day, 7));
    }
    // The change holds for the edited period only: the next period keeps
    // what was in force, unless it has an amount of its own.
    auto old =
        store.budgetAmountPastLatelyWithData(kind, target, inOutType, dayCalcInt, dpType, total);
    // The old amount must be read before the write below, or the lookup would return the new one.
    // Monthly example: 300 has held since January and March is set to 500, so the old amount is
    // 300, March gets 500 and April gets 300.
    const double oldAmount = old ? old->amount() : 0;
    if (!store.updateBudget(kind, target, inOutType, dayCalcInt, dpType, total, amount))
        return false;
    // With no earlier amount there is nothing to carry on, and a next period that has its own
    // amount is left as it is.
    if (old && nextDay != 0 &&
        !store.budgetAmountWithData(kind, target, inOutType, nextDay, dpType, total))
        return store.updateBudget(kind, target, inOutType, nextDay, dpType, total, oldAmount);
    return true;
}

// ---- keyboard keys on the keypad

std::vector<ui::KeyCommand> BudgetInputViewController::numberPadKeyCommands() {
    std::weak_ptr<BudgetInputViewController> weak =
        std::static_pointer_cast<BudgetInputViewController>(shared_from_this());
    // The keypad is looked up at each key press, not when the commands are made, because
    // showKeypad replaces it. Null is returned while no keypad shows.
    auto commands = moneyCalcKeyCommands([weak]() -> MoneyCalcView* {
        auto s = weak.lock();
        return s && s->moneyCalcView_ && s->moneyCalcView_->isShowed ? s->moneyCalcView_.get()
                                                                     : nullptr;
    });
    // Return saves whether the keypad shows or not.
    for (auto& command : commands)
        if (command.input == ui::KeyCommand::kInputReturn)
            command.handler = [weak](const ui::KeyCommand&) {
                if (auto s = weak.lock()) s->didTabBtnSave();
            };
    return commands;
}

void BudgetInputViewController::calcButtonPressed(const ui::KeyCommand& command) {
    moneyCalcView_->calcKeyPressed(command);
}

void BudgetInputViewController::addNumberPadKeyCustom() {
    // The flag keeps the commands from being added twice, and lets the removal run once after a
    // successful save.
    if (keysAdded_) return;
    keysAdded_ = true;
    for (auto& command : numberPadKeyCommands()) addKeyCommand(std::move(command));
}

void BudgetInputViewController::removeNumberPadKyeCustom() {
    if (!keysAdded_) return;
    keysAdded_ = false;
    for (const auto& command : numberPadKeyCommands()) removeKeyCommand(command);
}
