/*
 * Runs the passcode settings page as a table whose shape depends on whether a passcode row is
 * stored. refresh() reads that row and the biometric state into fields, and the table callbacks
 * derive sections, rows and the tick from them, so a change of state has to be followed by a
 * reload. A tap opens the passcode screen, flips the biometric setting in the user defaults, opens
 * the system settings, or writes a new lock delay into the stored row and starts a sync. The
 * passcode screen reports back through didActionPassView().
 */
#include "settings/PasswordSetViewCon.h"

#include "foundation/LocalizedText.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/biometrics/LAContext.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "settings/SettingsCodes.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"

namespace {

namespace Mode = mb::settings::PasswordViewType;

using LocalizedText::xml;

fnd::UserDefaults defaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

}  // namespace

std::shared_ptr<PasswordSetViewCon> PasswordSetViewCon::initPasswordSetViewCon() {
    return std::make_shared<PasswordSetViewCon>();
}

PasswordSetViewCon::PasswordSetViewCon() {
    etcRepository = std::make_shared<EtcRepository>();
}

void PasswordSetViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<PasswordSetViewCon>(shared_from_this());
    table_ = ViewGlobal().viewTableViewGroup(self);
    table_->registerCellFactory("Cell", [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Default, id);
    });
    view()->addSubview(table_);
}

void PasswordSetViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    baseRegistNotification();
    setTitle(xml("config_button_text4"));
    refresh();
}

void PasswordSetViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    view()->setNeedsLayout();
}

void PasswordSetViewCon::reloadViewController() {
    refresh();
}

void PasswordSetViewCon::refresh() {
    la::LAContext context;
    std::optional<int> error;
    const bool can = context.canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics, &error);
    // An empty optional equals no error code, so this is true only when the check itself reported
    // biometrics as unavailable.
    isFaceIdFail_ = error == la::LAError::BiometryNotAvailable;
    // The row is also offered in the unavailable case, because a tap on it then leads to the
    // system settings; any other error hides it.
    touchIdValidation_ = (can && !error) || isFaceIdFail_;
    auto row = etcRepository->passcodeRow();
    passcodeSet_ = row != nullptr;
    // Row 0, the immediate lock, is the fallback: the loop starts at 1, so a delay of "0" or one
    // not in the list leaves "10". A stored "300" matches index 2 and gives "12".
    selectedPath_ = "10";
    if (row) {
        const std::string delay = row->zData();
        for (int i = 1; i < 5; ++i)
            if (delay == kDelays[i]) selectedPath_ = "1" + std::to_string(i);
    }
    if (table_) table_->reloadData();
}

void PasswordSetViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

int PasswordSetViewCon::numberOfSectionsInTableView(ui::TableView&) {
    return passcodeSet_ ? 2 : 1;
}

// With a passcode: remove, change and perhaps the biometric row, then one row per entry of
// kDelays. cellForRowAtIndexPath() and didSelectRowAtIndexPath() rely on this order.
int PasswordSetViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    if (!passcodeSet_) return 1;
    if (section == 0) return touchIdValidation_ ? 3 : 2;
    return 5;
}

std::optional<double> PasswordSetViewCon::heightForHeaderInSection(ui::TableView&, int section) {
    if (!passcodeSet_) return 10;
    // 39 leaves room for the caption that viewForHeaderInSection() places at 15 with a height of
    // 17, ending at 32, above the line at 38.5.
    return section == 0 ? 10 : 39;
}

std::shared_ptr<ui::View> PasswordSetViewCon::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(ui::Color::clear());
    const double h = heightForHeaderInSection(table, section).value_or(10);
    header->setFrame({0, 0, table.bounds().width(), h});
    if (passcodeSet_ && section == 1) {
        auto label = std::make_shared<ui::Label>();
        label->setText(xml("request_passcode"));
        label->setFont(AppTheme::fontR(14));
        label->setTextColor(AppTheme::textMedium());
        label->setFrame({25, 15, table.bounds().width() - 50, 17});
        header->addSubview(label);
    }
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(AppTheme::BorderMain());
    line->setFrame({0, h - 0.5, table.bounds().width(), 0.5});
    header->addSubview(line);
    return header;
}

// Text of the third row. The off state is stored as 1, any other number reads as on; with
// biometrics unavailable the row says off whatever the stored choice is.
std::string PasswordSetViewCon::biometricText() const {
    if (isFaceIdFail_) return "Face ID - " + NSStringEasy::localized("Off");
    la::LAContext context;
    // The type is read after this call because LocalAuthentication fills in biometryType only once
    // the policy has been checked.
    if (!context.canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics)) return {};
    const std::string name = context.biometryType() == la::BiometryType::FaceID ? "Face ID" : "Touch ID";
    const bool off = defaults().integerForKey(mb::settings::kTouchIdSetKey) == 1;
    return name + " - " + NSStringEasy::localized(off ? "Off" : "On");
}

std::shared_ptr<ui::TableViewCell> PasswordSetViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                            ui::IndexPath path) {
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell("Cell", path));
    auto label = cell->textLabel();
    // Cells are reused, so font, colour, alignment and accessory are set again before the cases
    // below change them; otherwise a tick or a centred text could turn up in another row.
    label->setFont(AppTheme::fontR(14));
    label->setTextColor(AppTheme::textStrong());
    label->setTextAlignment(ui::TextAlignment::Left);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const int rows = numberOfRowsInSection(table, path.section);
    cell->lineBottom()->setHidden(path.row != rows - 1);
    if (!passcodeSet_) {
        label->setText(xml("config4_text1"));
        label->setTextAlignment(ui::TextAlignment::Center);
    } else if (path.section == 0) {
        label->setText(path.row == 0   ? xml("config4_text2")
                       : path.row == 1 ? xml("config4_text5")
                                       : biometricText());
    } else {
        const bool chosen = selectedPath_ == "1" + std::to_string(path.row);
        label->setText(xml(kDelayKeys[path.row]));
        label->setTextColor(chosen ? AppTheme::active() : AppTheme::reversal());
        if (chosen) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    }
    if (!passcodeSet_) {
        // The centred row spans the cell.
        cell->setNeedsLayout();
    }
    return cell;
}

void PasswordSetViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (!passcodeSet_) {
        openPasscode(Mode::Create);
        return;
    }
    if (path.section == 0) {
        if (path.row == 0) {
            openPasscode(Mode::Remove);
        } else if (path.row == 1) {
            openPasscode(Mode::Change);
        } else if (isFaceIdFail_) {
            ui::Application::sharedApplication().openURL(ui::Application::kOpenSettingsURLString);
        } else {
            auto d = defaults();
            // 0 becomes 1 (off) and anything else 0 (on). The reload makes biometricText() read
            // the new value.
            d.setInteger(d.integerForKey(mb::settings::kTouchIdSetKey) == 0 ? 1 : 0,
                         mb::settings::kTouchIdSetKey);
            d.synchronize();
            table.reloadData();
        }
        return;
    }
    // The row is fetched anew, not kept from refresh(); if the passcode is gone by now, nothing is
    // written and the tick stays where it was. Row 3 stores "900" and sets the path to "13".
    auto row = etcRepository->passcodeRow();
    if (!row) return;
    selectedPath_ = "1" + std::to_string(path.row);
    row->setZData(kDelays[path.row]);
    etcRepository->updateEtc(row, false);
    SyncService::current().cloudSync(this);
    table.reloadData();
}

void PasswordSetViewCon::openPasscode(int mode) {
    auto screen = PasswordViewCon::initPasswordViewCon(mode);
    screen->delegate = std::static_pointer_cast<PasswordSetViewCon>(shared_from_this());
    presentViewController(BaseViewController::getModalNavi(screen), true);
}

// Once the passcode is removed the page leaves the navigation stack; the other modes need nothing
// here.
void PasswordSetViewCon::didActionPassView(int mode) {
    if (mode != Mode::Remove) return;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

// Leaves the page when the program goes to the background, so it is not what the user comes back
// to.
void PasswordSetViewCon::baseDidEnterBackground() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}
