/*
 * Lists the lines of an import file, lets the user mend or delete single ones, and saves the rest
 * into the book in batches. Each appearance reads the file again through getData, and rows, titles
 * and problems all come from file_. Saving runs from saveBtnSelected through saveAction to
 * repeated calls of saveNextBatch. A set save_ is the one sign that a save is running and blocks
 * reading and a second save, so endSave must clear it before getData is called. Leaving the screen
 * cancels a running save.
 */
#include "backupscreens/RecoverFromFile.h"

#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "screenkit/base/Navigator.h"

namespace {

// Used both to register and to dequeue; the two must agree, because the dequeued cell is cast to
// RecoveryLineCell without a check.
constexpr const char* kRecoverCellId = "RecoverFromFileCell";

// Texts come from two tables that are not interchangeable: this one uses short keys such as
// "cancel_text", while bundleText uses the English text itself as the key.
std::string xmlText(const char* key) { return NSStringLocalized::localizedXml(key); }
std::string bundleText(const char* key) { return NSStringEasy::localized(key); }

using Order = RecoveryLineReader::DateOrder;

// A line of the file in at most two lines, its problem under it.
class RecoveryLineCell : public ui::TableViewCell {
  public:
    explicit RecoveryLineCell(const std::string& id) : ui::TableViewCell(ui::TableViewCellStyle::Default, id) {
        line_->setNumberOfLines(2);
        line_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        line_->setFont(AppTheme::fontR(12));
        problem_->setFont(AppTheme::fontR(11));
        contentView()->addSubview(line_);
        contentView()->addSubview(problem_);
    }
    void show(const std::string& line, const std::string& problem) {
        line_->setText(line);
        // Colours are set on every use, not once in the constructor, so a reused cell gets the
        // theme's present colours.
        line_->setTextColor(AppTheme::textStrong());
        problem_->setText(problem);
        problem_->setTextColor(AppTheme::active());
        problem_->setHidden(problem.empty());
    }
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        // The width leaves 15 at each side. With a problem, the line takes 3 to 34 and the problem
        // 34 to 49; without one, the line has the whole 3 to 49.
        const double w = contentView()->bounds().width() - 30;
        const bool withProblem = !problem_->text().empty();
        line_->setFrame({15, 3, w, withProblem ? 31.0 : 46.0});
        problem_->setFrame({15, 34, w, 15});
    }

  private:
    std::shared_ptr<ui::Label> line_ = std::make_shared<ui::Label>();
    std::shared_ptr<ui::Label> problem_ = std::make_shared<ui::Label>();
};

}  // namespace

std::shared_ptr<RecoverFromFile> RecoverFromFile::initRecoverFromFile(std::string fileName) {
    // The screen must be owned by a shared_ptr, since nearly every method here calls
    // shared_from_this. Only the name is kept now; the file is read after the screen appears.
    auto screen = std::make_shared<RecoverFromFile>();
    screen->fileNameStr_ = std::move(fileName);
    return screen;
}

void RecoverFromFile::viewDidLoad() {
    BaseViewController::viewDidLoad();
    hideTabbar();
    auto self = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    table_ = ViewGlobal().viewTableViewPlain(self);
    table_->registerCellFactory(kRecoverCellId, [](const std::string& id) {
        return std::make_shared<RecoveryLineCell>(id);
    });
    view()->addSubview(table_);
    // The default order holds until the user picks another in dateOrderSheet; later reads then
    // keep that choice. The title shows 0 until the first read.
    recoveryDateFormat_ = RecoveryFile::defaultDateOrder();
    selectedIndex_ = 0;
    setTitle(fnd::format("%@(%ld)", bundleText("New Entry"), 0L));
}

void RecoverFromFile::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        xmlText("save_short_text"), [weak](ui::BarButtonItem&) {
            if (auto s = weak.lock()) s->saveBtnSelected();
        }));
    // Stays up until getData takes it down, so the wait before and during the read is covered.
    CommonView::ShowLoadingWaiting();
}

void RecoverFromFile::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Read again on every appearance: a line saved in the entry screen has
    // left the file by now.
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    // The read runs on the main run loop and blocks it. The delay gives the overlay a chance to be
    // drawn first.
    fnd::RunLoop::main().after(kReadDelay, [weak] {
        if (auto s = weak.lock()) s->getData();
    });
}

void RecoverFromFile::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // A screen left mid-save saves nothing.
    if (save_) cancelSave();
    // Comes after the cancel, so the sync does not start with an import still open.
    SyncService::current().cloudSync(this);
}

void RecoverFromFile::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeight()});
    // The overlay does not exist before the first save. The label sits above the middle and the
    // button starts at it: in an area 320 wide and 480 high, the label takes 200 to 220 and the
    // button 240 to 280, from x 100 to 220.
    if (progress_) {
        const double w = view()->bounds().width(), h = ContentHeight();
        progress_->setFrame({0, 0, w, h});
        progressLabel_->setFrame({15, h / 2 - 40, w - 30, 20});
        cancel_->setFrame({w / 2 - 60, h / 2, 120, 40});
    }
}

void RecoverFromFile::getData() {
    // The save in progress works on the lines as read.
    if (save_) return;
    // The lines read before go first: a large file is never held twice.
    file_ = RecoveryFile();
    // The chosen date order goes into the read itself, so changing it means reading the file
    // again.
    file_ = RecoveryFile::read(fileNameStr_, recoveryDateFormat_);
    CommonView::HideLoadingWaiting();
    setTitle(fnd::format("%@(%ld)", bundleText("New Entry"), static_cast<long>(file_.size())));
    if (table_) {
        table_->reloadData();
        // A list left shorter than where it was scrolled to (lines saved
        // or deleted) shows its last rows, not the empty room past them.
        const int rows = static_cast<int>(file_.size());
        // The test for rows comes first because an empty list would give row -1 to scroll to.
        if (rows > 0 && table_->indexPathsForVisibleRows().empty())
            table_->scrollToRowAtIndexPath({0, rows - 1}, ui::TableViewScrollPosition::Bottom, false);
    }
    // A refused file shows just the refusal. Otherwise a failed line above 0 is reported, with 0
    // standing for no failure.
    if (file_.refusal() != RecoveryFile::Refusal::None)
        CommonView::ShowToastView(file_.refusalText());
    else if (file_.failedLine() > 0)
        CommonView::ShowToastView(fnd::format(bundleText("Line %ld cannot be read; it and the lines after it stay in the file."),
                                              static_cast<long>(file_.failedLine())));
}

void RecoverFromFile::saveBtnSelected() {
    if (save_) return;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    // The delay lets the overlay show before the work starts. A second tap in that time queues
    // another saveAction, whose own check of save_ turns it away once the first has begun.
    fnd::RunLoop::main().after(kSaveDelay, [weak] {
        if (auto s = weak.lock()) s->saveAction();
    });
}

void RecoverFromFile::saveAction() {
    if (save_) return;
    // There are three outcomes: no value at all is a failure, a value holding no save means there
    // is nothing to step through and the list is simply read again, and a real save is carried on
    // in batches.
    auto begun = RecoveryFile::Save::begin(file_);
    CommonView::HideLoadingWaiting();
    if (!begun) {
        // Nothing of the batch reached the book; the file is as it was.
        CommonView::ShowToastView(xmlText("inout_save_fail"));
        return;
    }
    if (!*begun) {
        getData();
        return;
    }
    // Set before showProgress, which takes the saved and total counts from it.
    save_ = std::move(*begun);
    showProgress();
    saveNextBatch();
}

void RecoverFromFile::saveNextBatch() {
    if (!save_) return;
    // No value means the batch failed, true means more lines are waiting, and false means all
    // batches are through and finish can run.
    auto more = save_->step();
    if (!more) {
        // Must come before getData, which returns at once while save_ is set and would leave the
        // old list on screen.
        endSave();
        CommonView::ShowToastView(xmlText("inout_save_fail"));
        getData();
        return;
    }
    if (*more) {
        showProgress();
        std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
        // Each batch gets its own turn of the run loop, so the progress can be drawn and a tap on
        // Cancel handled in between. After a cancel, the call already queued finds save_ empty and
        // stops.
        fnd::RunLoop::main().after(kSaveStepDelay, [weak] {
            if (auto s = weak.lock()) s->saveNextBatch();
        });
        return;
    }
    // finish needs the save object, so its result is kept before endSave destroys it. The file is
    // read again whether it worked or not, so the list shows what is really left.
    auto saved = save_->finish();
    endSave();
    if (!saved) CommonView::ShowToastView(xmlText("inout_save_fail"));
    getData();
}

void RecoverFromFile::cancelSave() {
    if (!save_) return;
    // Has to be called while save_ still holds the save; endSave drops the object.
    save_->cancel();
    endSave();
    CommonView::ShowToastView(bundleText("The import was stopped; nothing of it was saved."));
}

void RecoverFromFile::showProgress() {
    // Built once and kept for later saves; further calls just renew the text and put the overlay
    // back if endSave removed it.
    if (!progress_) {
        progress_ = std::make_shared<ui::View>();
        progress_->setBackgroundColor(AppTheme::colorBgOverlay());
        progressLabel_ = std::make_shared<ui::Label>();
        progressLabel_->setFont(AppTheme::fontR(13));
        progressLabel_->setTextColor(AppTheme::white());
        progressLabel_->setTextAlignment(ui::TextAlignment::Center);
        cancel_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        cancel_->setTitle(xmlText("cancel_text"));
        cancel_->setTitleColor(AppTheme::white());
        cancel_->setBackgroundColor(AppTheme::activeFill());
        cancel_->layer().cornerRadius = 8;
        // The screen owns the button and the button owns this action, so a strong reference would
        // make a cycle.
        std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
        cancel_->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->cancelSave();
            },
            ui::ControlEvents::TouchUpInside);
        progress_->addSubview(progressLabel_);
        progress_->addSubview(cancel_);
    }
    progressLabel_->setText(fnd::format(bundleText("Saving %ld of %ld lines…"),
                                        static_cast<long>(save_ ? save_->saved() : 0),
                                        static_cast<long>(save_ ? save_->total() : 0)));
    if (!progress_->superview()) view()->addSubview(progress_);
    // The overlay's frames are set in viewDidLayoutSubviews, so a new overlay has no size until a
    // layout pass runs.
    view()->setNeedsLayout();
}

void RecoverFromFile::endSave() {
    save_.reset();
    // Takes the overlay off the view but keeps the object, ready for the next save.
    if (progress_) progress_->removeFromSuperview();
}

void RecoverFromFile::goAdd(std::size_t n) {
    // An index without a line gives nothing, and then no entry screen opens.
    auto line = file_.line(n);
    if (!line) return;
    using namespace mb::entry;
    EntryOpening opening(Mode::ImportedLine, mb::RecordKind::Expense, Back::ImportLine, nullptr);
    // The line is moved into the opening, so the entry screen does not depend on file_, which may
    // be read again while that screen is open.
    opening.importedLine = std::move(line);
    moneyInput_ = Navigator::current().makeEntry(opening);
    if (auto nav = navigationController(); nav && moneyInput_) nav->pushViewController(moneyInput_, true);
}

int RecoverFromFile::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(file_.size());
}

std::optional<double> RecoverFromFile::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> RecoverFromFile::cellForRowAtIndexPath(ui::TableView& table,
                                                                          ui::IndexPath path) {
    auto cell = std::static_pointer_cast<RecoveryLineCell>(table.dequeueReusableCell(kRecoverCellId, path));
    // Only the rows in sight are made: each reads its line from the file.
    const auto row = static_cast<size_t>(path.row);
    // Null for a line without a problem; the empty text then hides the cell's second label.
    const RecoveryData::Problem* problem = file_.problem(row);
    cell->show(file_.shownLine(row), problem ? problem->text : std::string());
    cell->setBackgroundColor(AppTheme::base());
    return cell;
}

void RecoverFromFile::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath path) {
    // The row comes from the table and may no longer exist in file_ after a new read, so the range
    // is checked before it is used as an index.
    if (path.row < 0 || static_cast<size_t>(path.row) >= file_.size()) return;
    if (!file_.removeLine(static_cast<size_t>(path.row)))
        CommonView::ShowToastView(xmlText("inout_save_fail"));
    // Runs after a failed removal too, so the list agrees with the file in both cases.
    getData();
}

void RecoverFromFile::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= file_.size()) return;
    // Kept in a member because the sheets answer later and need to know which row to open or
    // deselect.
    selectedIndex_ = static_cast<size_t>(path.row);
    const RecoveryData::Problem* problem = file_.problem(selectedIndex_);
    // A line without a problem gets an empty code and goes straight to the entry screen. The
    // branches below that use `problem` are therefore reached only when it is not null.
    const std::string code = problem ? problem->menuId : std::string();
    if (code.empty() || code == "2") {
        table.deselectRowAtIndexPath(path, true);
        goAdd(selectedIndex_);
    } else if (code == "1") {
        dateOrderSheet(problem->text);
    } else if (code == "6") {
        // Only another file can mend an amount past the bound.
        table.deselectRowAtIndexPath(path, true);
        CommonView::ShowToastView(problem->text);
    } else if (code == "9") {
        askAddCurrency(problem->arraySubMenu.empty() ? std::string() : problem->arraySubMenu[0]);
    } else {
        // Takes the remaining codes; fixSheet tells "3", "4" and "5" apart.
        fixSheet(*problem);
    }
}

void RecoverFromFile::dateOrderSheet(const std::string& message) {
    // The samples use 27 December because 27 cannot be a month, so day and month cannot be
    // confused in any of the four orders.
    const std::string year = std::to_string(DateHelper::year(fnd::Date::now()));
    const std::vector<std::string> actions = {
        xmlText("assets_button_modify"), fnd::format("12. 27. %@", year),
        fnd::format("27. 12. %@", year), fnd::format("%@. 12. 27.", year),
        fnd::format("%@. 27. 12.", year)};
    // Must stay in step with the samples above, shifted by one because action 0 opens the entry
    // screen. Index 2, the sample "27. 12." with the year last, gives kOrders[1], ddMMyyyy.
    static constexpr Order kOrders[] = {Order::MMddyyyy, Order::ddMMyyyy, Order::yyyyMMdd,
                                        Order::yyyyddMM};
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    CommonView::ActionSheetShowStr(shared_from_this(), actions, message, nullptr, [weak](int index) {
        auto s = weak.lock();
        if (!s) return;
        if (index == 0) {
            s->goAdd(s->selectedIndex_);
        } else if (index >= 1 && index <= 4) {
            s->recoveryDateFormat_ = kOrders[index - 1];
            // Reads the whole file with the new order, so the choice applies to every line and not
            // just the one tapped.
            s->getData();
        } else if (s->table_) {
            s->table_->deselectRowAtIndexPath({0, static_cast<int>(s->selectedIndex_)}, true);
        }
    });
}

void RecoverFromFile::push(std::shared_ptr<ui::ViewController> screen, double delay) {
    if (!screen) return;
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    // The new screen is held strongly because nothing else here owns it until it is pushed, while
    // this list is held weakly. A delay of 0 still goes through the run loop, so the push does not
    // happen inside the sheet's callback.
    fnd::RunLoop::main().after(delay, [weak, screen] {
        if (auto s = weak.lock())
            if (auto nav = s->navigationController()) nav->pushViewController(screen, true);
    });
}

void RecoverFromFile::fixSheet(const RecoveryData::Problem& shown) {
    // Copied because the reference points into file_, which a new read replaces, while the sheet's
    // answer comes later.
    const RecoveryData::Problem problem = shown;
    const std::string name = problem.arraySubMenu.empty() ? std::string() : problem.arraySubMenu[0];
    // The first entry is the missing name, and a second entry of "1" marks an expense. {"Food",
    // "1"} gives the name "Food" as an expense; {"Food"} alone gives expense false.
    const bool expense = problem.arraySubMenu.size() > 1 && problem.arraySubMenu[1] == "1";
    std::string listTitle;
    if (problem.menuId == "3")
        listTitle = fnd::format("%@ %@", xmlText("category"), xmlText("config_title"));
    else if (problem.menuId == "4")
        listTitle = xmlText("config_button_text1_title");
    else
        listTitle = fnd::format("%@ %@", xmlText("config2_list1_title4"), xmlText("config_title"));
    // The callback goes by position: 0 edits the line, 1 opens the list that lacks the name, 2
    // adds the name. Reordering these texts means changing the branches below.
    const std::vector<std::string> actions = {xmlText("assets_button_modify"), listTitle,
                                              fnd::format("%@ : %@", xmlText("config_add_button"), name)};
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    CommonView::ActionSheetShowStr(shared_from_this(), actions, problem.text, nullptr, [weak, problem, name,
                                                                                       expense](int index) {
        auto s = weak.lock();
        if (!s) return;
        auto& screens = Navigator::current();
        if (index == 0) {
            s->goAdd(s->selectedIndex_);
        } else if (index == 1 && problem.menuId == "3") {
            s->push(screens.makeCategoryEdit(expense), 0);
        } else if (index == 2 && problem.menuId == "3") {
            // The null parent stands in contrast to code "5", where the category from the problem
            // is passed and the name is added beneath it.
            s->push(screens.makeCategoryAddNamed(expense, nullptr, name), kPushDelay);
        } else if (index == 1 && problem.menuId == "4") {
            s->push(screens.makeAccountSettingsMenu(), 0);
        } else if (index == 2 && problem.menuId == "4") {
            s->push(screens.makeAccountAddNamed(name), 0);
        } else if (index == 1 && problem.menuId == "5") {
            s->push(screens.makeSubCategoryEdit(problem.parentCategory), kPushDelay);
        } else if (index == 2 && problem.menuId == "5") {
            s->push(screens.makeCategoryAddNamed(expense, problem.parentCategory, name), kPushDelay);
        } else if (s->table_) {
            // Reached when the sheet is closed without a choice; the row would otherwise stay
            // selected.
            s->table_->deselectRowAtIndexPath({0, static_cast<int>(s->selectedIndex_)}, true);
        }
    });
}

void RecoverFromFile::askAddCurrency(const std::string& iso) {
    std::weak_ptr<RecoverFromFile> weak = std::static_pointer_cast<RecoverFromFile>(shared_from_this());
    CommonView::ShowNewAlert(
        shared_from_this(), fnd::format(bundleText("%@ Add?"), iso), xmlText("no_text"), xmlText("yes_text"),
        [weak, iso](int answer) {
            CommonView::HideLoadingWaiting();
            auto s = weak.lock();
            // The buttons are given as no, then yes, and 1 is the answer that goes on to add the
            // currency.
            if (!s || answer != 1) return;
            auto main = mb::CurrencySettings::shared().mainCurrency;
            // The new currency starts at rate 1 against the main one. Without a main currency
            // there is nothing to set a rate against, so this ends in the same failure message as
            // a failed write.
            if (!main || !CurrencyRepository().addCurrencyRate(main->iso(), iso, 1)) {
                CommonView::ShowToastView(xmlText("inout_save_fail"));
                return;
            }
            // Reloaded before the currency list opens, so the rate just added is in the loaded
            // data by then.
            CalcCurrency::reLoadData();
            s->push(Navigator::current().makeCurrencySubList(nullptr), 0);
        });
}
