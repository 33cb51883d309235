#include "pcmanagerscreens/PCEditingView.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cmath>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"

namespace {

constexpr const char* kPasswordUseKey = "PCEditingPasswordUse";
constexpr uint32_t kGlyphBack = 0xF053;
constexpr uint32_t kGlyphRefresh = 0xF021;

std::string xml(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

std::string withoutFontMarkers(std::string text) {
    for (const char* marker : {"<font color=#FF6255>", "</font>"})
        for (size_t at; (at = text.find(marker)) != std::string::npos;)
            text.erase(at, std::char_traits<char>::length(marker));
    return text;
}

}  // namespace

PCEditingView::PCEditingView(PcManagerService& service, std::function<Interfaces()> interfaces)
    : service_(service), interfaces_(std::move(interfaces)) {
    if (!interfaces_) interfaces_ = &PCEditingView::GetIPAddresses;
}

PCEditingView::Interfaces PCEditingView::GetIPAddresses() {
    Interfaces out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i && out.size() < kMaxInterfaces; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        std::string name = i->ifa_name ? i->ifa_name : "";
        if (const size_t colon = name.find(':'); colon != std::string::npos) name.resize(colon);
        if (!out.empty() && out.back().name == name) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                    sizeof text);
        out.push_back({std::move(name), text, (i->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(list);
    return out;
}

void PCEditingView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(xml("pcmanager_title"));
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<PCEditingView>(weak.lock()); };
    const bool small = Config::IS_IPHONE_5();

    auto back = std::make_shared<ui::Button>();
    back->setFrame({0, 0, 80, 45});
    back->setTitle(NSStringAwesome::awesomeIcon(kGlyphBack));
    back->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
    back->setTitleColor(AppTheme::headerIcon());
    back->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    back->setAccessibilityLabel(xml("back_text"));
    back->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->exitPCEditing();
        },
        ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(back)});

    auto label = [&](const std::string& text, ui::Font font, int lines) {
        auto l = std::make_shared<ui::Label>();
        l->setText(text);
        l->setFont(font);
        l->setNumberOfLines(lines);
        if (lines != 1) l->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        view()->addSubview(l);
        return l;
    };
    lblTitle_ = label(xml("use_pcmanager"), AppTheme::fontB(24), 2);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setMinimumScaleFactor(0.1);
    lbl1_ = label(xml("pcmanager_ip_desc"), AppTheme::fontR(small ? 11 : 13), 0);

    viewAddress_ = std::make_shared<ui::View>();
    viewAddress_->layer().masksToBounds = true;
    viewAddress_->setHidden(true);
    view()->addSubview(viewAddress_);
    lblUrl_ = std::make_shared<ui::Label>();
    lblUrl_->setText("URL");
    lblUrl_->setFont(AppTheme::fontR(14));
    viewAddress_->addSubview(lblUrl_);
    displayInfo_ = std::make_shared<ui::Label>();
    displayInfo_->setFont(AppTheme::fontM(small ? 12 : 14));
    displayInfo_->setAdjustsFontSizeToFitWidth(true);
    displayInfo_->setMinimumScaleFactor(0.5);
    viewAddress_->addSubview(displayInfo_);
    btnChangePort_ = std::make_shared<CommonButton>();
    btnChangePort_->setTitle(NSStringAwesome::awesomeIcon(kGlyphRefresh));
    btnChangePort_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
    btnChangePort_->setAccessibilityLabel(xml("pcmanager_change_port"));
    btnChangePort_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->changePort();
        },
        ui::ControlEvents::TouchUpInside);
    viewAddress_->addSubview(btnChangePort_);

    lbl2_ = label(withoutFontMarkers(xml("pcmanager_wifi_desc")), AppTheme::fontR(12), 0);
    lbl2_->setHidden(true);
    lblMessage_ = label("", AppTheme::fontR(12), 0);
    lblMessage_->setHidden(true);
    tempPassLabel_ = label(xml("pcmanager_pw_desc"), AppTheme::fontR(12), 0);
    tempPassLabel_->setHidden(true);
    lblPwTitle_ = label(xml("use_password"), AppTheme::fontR(16), 1);
    lblPw_ = label("", AppTheme::fontR(16), 1);
    lblPw_->setTextAlignment(ui::TextAlignment::Right);

    switchBtn_ = std::make_shared<ui::Switch>();
    switchBtn_->setAccessibilityLabel(xml("use_password"));
    switchBtn_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->switchOnOffFunc();
        },
        ui::ControlEvents::ValueChanged);
    view()->addSubview(switchBtn_);

    for (auto* line : {&line1_, &line2_, &line3_}) {
        *line = std::make_shared<ui::View>();
        view()->addSubview(*line);
    }

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->layer().cornerRadius = 8;
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->didTabBtnSave();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnSave_);

    portIndex_ = 0;
    isLoading = false;
    // The log-in stays on unless the person turned it off here.
    const auto use = Util::getUserDefaultStandard(kPasswordUseKey).stringValue();
    const bool on = !(use && *use == "NO");
    switchBtn_->setOn(on);
    if (on) {
        lblPw_->setText(getPassword());
    } else {
        service_.access().setNoPassword();
    }
}

void PCEditingView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    isShowAd = false;
    showLineTop();
    hideTabbar();
    baseRegistNotification();
}

void PCEditingView::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    baseRemoveNotification();
    stopServer();
    showTabbar();
}

void PCEditingView::baseDidEnterBackground() {
    stopServer();
    view()->setNeedsLayout();
}

void PCEditingView::stopServer() {
    service_.stop();
    isSeverStart_ = false;
}

std::string PCEditingView::getPassword() {
    return service_.access().getPassword();
}

void PCEditingView::switchOnOffFunc() {
    if (switchBtn_->isOn()) {
        Util::setUserDefaultStandard(kPasswordUseKey, "YES");
        lblPw_->setText(getPassword());
    } else {
        Util::setUserDefaultStandard(kPasswordUseKey, "NO");
        lblPw_->setText("");
        service_.access().setNoPassword();
    }
    view()->setNeedsLayout();
}

void PCEditingView::didTabBtnSave() {
    if (isLoading) return;
    if (isSeverStart_) {
        stopServer();
        view()->setNeedsLayout();
        return;
    }
    strarServer(std::atoi(arrayPort_[static_cast<size_t>(portIndex_)].c_str()));
}

void PCEditingView::changePort() {
    if (isLoading) return;
    stopServer();
    portIndex_ = (portIndex_ + 1) % static_cast<int>(arrayPort_.size());
    strarServer(std::atoi(arrayPort_[static_cast<size_t>(portIndex_)].c_str()));
}

void PCEditingView::strarServer(int port) {
    isLoading = true;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(kStartSettle, [weak] {
        if (auto s = std::static_pointer_cast<PCEditingView>(weak.lock())) s->settingLoadingNO();
    });
    lblMessage_->setText("");
    shownAddress_.clear();
    for (const auto& i : interfaces_())
        if (!i.loopback && PcManagerAccess::isLocalAddress(i.address)) {
            shownAddress_ = i.address;
            break;
        }
    // No network to show an address on: nothing listens, Start stays offered.
    if (shownAddress_.empty()) {
        service_.stop();
        isSeverStart_ = false;
        lblMessage_->setText(xml("pcmanager_no_address"));
        view()->setNeedsLayout();
        return;
    }
    const auto error = service_.start(static_cast<uint16_t>(port), shownAddress_);
    if (error != http::HttpServer::StartError::None) {
        // The screen shows what is true: stopped, with the port that failed.
        isSeverStart_ = false;
        lblMessage_->setText(fnd::format(xml("pcmanager_port_busy"), std::to_string(port)));
        view()->setNeedsLayout();
        return;
    }
    displayInfo_->setText(fnd::format("http://%@:%d", shownAddress_, port));
    isSeverStart_ = true;
    view()->setNeedsLayout();
}

void PCEditingView::settingLoadingNO() {
    isLoading = false;
    CommonView::HideLoadingWaiting();
}

void PCEditingView::layoutBtnSave(bool started) {
    btnSave_->setTitle(xml(started ? "stop" : "start"));
    btnSave_->setBackgroundColor(started ? AppTheme::failFill() : AppTheme::successFill());
    btnSave_->setCustomHighliteBgColor(started ? AppTheme::highlightFail()
                                               : AppTheme::highlightSuccess());
}

void PCEditingView::exitPCEditing() {
    if (!isSeverStart_) {
        close();
        return;
    }
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(),
                             NSStringEasy::localized("Do you want to exit PC Manager?"),
                             xml("no_text"), xml("yes_text"), [weak](int answer) {
                                 CommonView::HideLoadingWaiting();
                                 if (answer != 1) return;
                                 if (auto s = std::static_pointer_cast<PCEditingView>(weak.lock()))
                                     s->close();
                             });
}

void PCEditingView::close() {
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1 && nav->viewControllers().back().get() == this) {
        nav->popViewControllerAnimated(true);
    } else if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    }
}

void PCEditingView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // The server may have stopped or started without this screen (the
    // program went to the background, the console started it): show what is
    // true, with the one code the log-in asks for.
    if (isSeverStart_ != service_.isRunning()) {
        isSeverStart_ = service_.isRunning();
        if (isSeverStart_) displayInfo_->setText(service_.url());
    }
    const PcManagerAccess& access = service_.access();
    switchBtn_->setOn(access.passwordRequired());
    lblPw_->setText(access.passwordRequired() ? access.code() : std::string());
    const double W = view()->bounds().width();
    const double w = std::floor(W - 40);
    const bool small = Config::IS_IPHONE_5();
    auto textHeight = [w](const ui::Label& l, double most) {
        return std::min(most, l.sizeThatFits({w, 0}).height);
    };
    view()->setBackgroundColor(AppTheme::base());
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({20, 20, w, textHeight(*lblTitle_, 60)});
    lbl1_->setTextColor(AppTheme::textMedium());
    lbl1_->setFrame({20, lblTitle_->frame().maxY() + 14, w, textHeight(*lbl1_, 100)});

    viewAddress_->setHidden(!isSeverStart_);
    viewAddress_->setBackgroundColor(AppTheme::base());
    if (isSeverStart_)
        viewAddress_->setFrame({19, lbl1_->frame().maxY() + 15, W - 38, 46});
    else
        viewAddress_->setFrame({19, lbl1_->frame().maxY(), 0, 0});
    const double boxW = W - 38;
    lblUrl_->setTextColor(AppTheme::textMedium());
    const double urlX = small ? 5 : 15;
    const double urlW = lblUrl_->sizeThatFits({0, 0}).width;
    lblUrl_->setFrame({urlX, 15, urlW, 17});
    displayInfo_->setTextColor(AppTheme::reversal());
    const double infoX = urlX + urlW + urlX;
    displayInfo_->setFrame({infoX, 15, std::max(0.0, boxW - 40 - infoX), 17});
    const double d = small ? 25 : 30;
    btnChangePort_->setFrame({boxW - 10 - d, small ? 10.0 : 8.0, d, d});
    btnChangePort_->setBackgroundColor(AppTheme::base());
    btnChangePort_->setTitleColor(AppTheme::reversal());
    btnChangePort_->layer().cornerRadius = d / 2;
    btnChangePort_->layer().borderWidth = 0.5;
    btnChangePort_->layer().borderColor = AppTheme::BorderMain();

    double y = viewAddress_->frame().maxY();
    lbl2_->setHidden(!isSeverStart_);
    lbl2_->setTextColor(AppTheme::active());
    if (isSeverStart_) {
        lbl2_->setFrame({20, y + 15, w, textHeight(*lbl2_, 100)});
        y = lbl2_->frame().maxY();
    } else {
        lbl2_->setFrame({20, y, 0, 0});
    }
    const bool message = !lblMessage_->text().empty();
    lblMessage_->setHidden(!message);
    lblMessage_->setTextColor(AppTheme::fail());
    if (message) {
        lblMessage_->setFrame({20, y + 15, w, textHeight(*lblMessage_, 100)});
        y = lblMessage_->frame().maxY();
    }
    line1_->setBackgroundColor(AppTheme::BorderMain());
    line1_->setFrame({0, y + 20, W, 0.5});
    line2_->setBackgroundColor(AppTheme::BorderMain());
    line2_->setFrame({0, line1_->frame().maxY() + 50, W, 0.5});
    const double l1 = line1_->frame().minY();
    lblPwTitle_->setTextColor(AppTheme::reversal());
    lblPwTitle_->setFrame({25, l1 + 16, 200, 19});
    switchBtn_->setOnTintColor(AppTheme::active());
    const ui::Size s = ui::Switch::kSize;
    switchBtn_->setFrame({W - 20 - s.width, l1 + 10, s.width, s.height});
    lblPw_->setTextColor(AppTheme::active());
    lblPw_->setFrame({switchBtn_->frame().minX() - 12 - 100, l1 + 16, 100, 19});
    tempPassLabel_->setHidden(!isSeverStart_);
    tempPassLabel_->setTextColor(AppTheme::textMedium());
    tempPassLabel_->setFrame(
        {20, line2_->frame().maxY() + 14, w, isSeverStart_ ? textHeight(*tempPassLabel_, 100) : 0});

    const double bottom = ContentHeight() - 10 - Config::BottomNotchHeight();
    btnSave_->setTitleColor(AppTheme::white());
    btnSave_->setFrame({15, bottom - 44, W - 30, 44});
    line3_->setBackgroundColor(AppTheme::BorderMain());
    line3_->setFrame({0, btnSave_->frame().minY() - 10 - 1, W, 1});
    layoutBtnSave(isSeverStart_);
}
