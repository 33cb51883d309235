#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "screenkit/controls/CommonButton.h"
#include "pcmanager/PcManagerService.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "settings/SettingsTestKit.h"

namespace settingstest {
namespace {

// A loopback address of its own, so that the screen's ports do not meet
// other servers of the machine on 127.0.0.1.
constexpr const char* kAddress = "127.0.0.77";

// Whether something listens on the address and port.
bool listening(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Holds the port on the address, as another program would.
struct PortTaken {
    explicit PortTaken(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, kAddress, &a.sin_addr);
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 1) == 0;
    }
    ~PortTaken() { ::close(fd); }
    int fd = -1;
    bool ok = false;
};

class PcEditingScreenTest : public SettingsTest {
  protected:
    // Opens the screen from the more tab with the given interfaces.
    std::shared_ptr<PCEditingView> open(PCEditingView::Interfaces interfaces) {
        auto screen =
            std::make_shared<PCEditingView>(app->pcManager(), [interfaces] { return interfaces; });
        command("tab 3");
        moreNavi()->pushViewController(screen, false);
        mbtest::pump(0.5);
        return screen;
    }
    void press(const std::shared_ptr<ui::Control>& control) {
        control->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        mbtest::pump(0);
    }
    void settle() { mbtest::pump(PCEditingView::kStartSettle + 0.1); }
    static PCEditingView::Interfaces lan() {
        return {
            {"lo", "127.0.0.1", true}, {"test0", kAddress, false}, {"test1", "10.9.9.9", false}};
    }
};

// The screen is a row of the more tab; leaving it stops the server.
TEST_F(PcEditingScreenTest, ReachedFromTheMoreTabAndStopsOnLeaving) {
    openMore(text("pcmanager_title"));
    auto screen = top<PCEditingView>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(shows(text("start")));
    back();
    EXPECT_FALSE(top<PCEditingView>());

    screen = open(lan());
    press(screen->btnSave());
    ASSERT_TRUE(screen->isSeverStart());
    EXPECT_EQ(screen->displayInfo()->text(), "http://127.0.0.77:8888");
    EXPECT_TRUE(listening(kAddress, 8888));
    EXPECT_TRUE(shows(text("stop")));
    // While started the back button asks first; Yes leaves and stops.
    command("back");
    if (top<PCEditingView>()) tap(text("yes_text"));
    EXPECT_FALSE(top<PCEditingView>());
    EXPECT_FALSE(app->pcManager().isRunning());
    EXPECT_FALSE(listening(kAddress, 8888));
}

TEST_F(PcEditingScreenTest, PortCycleAndItsGuard) {
    auto screen = open(lan());
    press(screen->btnSave());
    // Taps within the settle time of a start do nothing.
    press(screen->btnChangePort());
    EXPECT_EQ(screen->portIndex(), 0);
    press(screen->btnSave());
    EXPECT_TRUE(screen->isSeverStart());
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        settle();
        press(screen->btnChangePort());
        seen.push_back(screen->displayInfo()->text());
        EXPECT_TRUE(listening(kAddress,
                              std::atoi(screen->arrayPort()[size_t(screen->portIndex())].c_str())));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.77:9999", "http://127.0.0.77:9090",
                                              "http://127.0.0.77:8080", "http://127.0.0.77:8888"}));
    // Stop and Start keep the port; the old one is closed on a change.
    settle();
    press(screen->btnChangePort());
    EXPECT_FALSE(listening(kAddress, 8888));
    settle();
    press(screen->btnSave());
    EXPECT_FALSE(screen->isSeverStart());
    settle();
    press(screen->btnSave());
    EXPECT_EQ(screen->displayInfo()->text(), "http://127.0.0.77:9999");

    // A port change onto a port in use: stopped, with the message.
    PortTaken taken(9090);
    ASSERT_TRUE(taken.ok);
    settle();
    press(screen->btnChangePort());
    EXPECT_FALSE(screen->isSeverStart());
    EXPECT_FALSE(app->pcManager().isRunning());
    EXPECT_FALSE(screen->lblMessage()->isHidden());
    EXPECT_NE(screen->lblMessage()->text().find("9090"), std::string::npos);
    EXPECT_TRUE(shows(text("start")));
}

TEST_F(PcEditingScreenTest, AddressOfZeroOneOrManyInterfaces) {
    struct Case {
        PCEditingView::Interfaces interfaces;
        const char* shown;
    } cases[] = {
        {{}, ""},
        {{{"lo", "127.0.0.1", true}}, ""},
        {{{"test0", kAddress, false}}, "http://127.0.0.77:8888"},
        {lan(), "http://127.0.0.77:8888"},
        // Addresses the server would refuse peers from are never shown.
        {{{"wan0", "8.8.4.4", false}}, ""},
        {{{"cgn0", "100.64.0.9", false}, {"test0", kAddress, false}}, "http://127.0.0.77:8888"},
    };
    for (const auto& c : cases) {
        auto screen = open(c.interfaces);
        press(screen->btnSave());
        EXPECT_EQ(screen->isSeverStart(), *c.shown != 0) << c.shown;
        EXPECT_EQ(app->pcManager().isRunning(), *c.shown != 0);
        if (*c.shown) {
            EXPECT_EQ(screen->displayInfo()->text(), c.shown);
            EXPECT_FALSE(screen->viewAddress()->isHidden());
        } else {
            EXPECT_EQ(screen->lblMessage()->text(), text("pcmanager_no_address"));
            EXPECT_TRUE(screen->viewAddress()->isHidden());
        }
        settle();
        moreNavi()->popViewControllerAnimated(false);
        mbtest::pump(0.5);
        EXPECT_FALSE(app->pcManager().isRunning());
    }
}

// One code at a time: the console starts the server with the code the open
// screen shows, and the screen then shows the running server; under the
// passcode lock the console starts nothing.
TEST_F(PcEditingScreenTest, TheConsoleAndTheScreenShowTheSameCode) {
    auto screen = open(lan());
    const std::string code = screen->lblPw()->text();
    ASSERT_EQ(code.size(), size_t(PcManagerAccess::kCodeLength));
    const auto started = run("pcmanager start 0 loopback");
    ASSERT_TRUE(started.ok) << started.error;
    EXPECT_TRUE(app->pcManager().isRunning());
    screen->view()->setNeedsLayout();
    screen->view()->layoutIfNeeded();
    EXPECT_TRUE(screen->isSeverStart());
    EXPECT_EQ(screen->displayInfo()->text(), app->pcManager().url());
    EXPECT_EQ(screen->lblPw()->text(), code);
    EXPECT_EQ(app->pcManager().access().code(), code);
    command("pcmanager stop");

    app->setIsPassWordPass(false);
    const auto refused = run("pcmanager start 0 loopback");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "the book is locked");
    EXPECT_FALSE(app->pcManager().isRunning());
    app->setIsPassWordPass(true);
}

// Each opening shows a new code; switching it off asks for none, on again
// makes another. The code is not written to the defaults.
TEST_F(PcEditingScreenTest, NewCodeEachTimeAndTheSwitch) {
    std::vector<std::string> codes;
    for (int i = 0; i < 2; ++i) {
        auto screen = open(lan());
        EXPECT_TRUE(screen->switchBtn()->isOn());
        codes.push_back(screen->lblPw()->text());
        EXPECT_EQ(codes.back().size(), size_t(PcManagerAccess::kCodeLength));
        EXPECT_TRUE(app->pcManager().access().passwordRequired());
        if (i == 1) {
            screen->switchBtn()->setOn(false);
            screen->switchBtn()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
            EXPECT_EQ(screen->lblPw()->text(), "");
            EXPECT_FALSE(app->pcManager().access().passwordRequired());
            screen->switchBtn()->setOn(true);
            screen->switchBtn()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
            codes.push_back(screen->lblPw()->text());
            EXPECT_TRUE(app->pcManager().access().passwordRequired());
        }
        moreNavi()->popViewControllerAnimated(false);
        mbtest::pump(0.5);
    }
    EXPECT_NE(codes[0], codes[1]);
    EXPECT_NE(codes[1], codes[2]);
    EXPECT_EQ(*defaults().stringForKey("PCEditingPasswordUse"), "YES");
    // Switched off, the next opening asks for no code.
    auto screen = open(lan());
    screen->switchBtn()->setOn(false);
    screen->switchBtn()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    moreNavi()->popViewControllerAnimated(false);
    mbtest::pump(0.5);
    screen = open(lan());
    EXPECT_FALSE(screen->switchBtn()->isOn());
    EXPECT_FALSE(app->pcManager().access().passwordRequired());
}

TEST_F(PcEditingScreenTest, GoingToTheBackgroundStopsTheServer) {
    auto screen = open(lan());
    press(screen->btnSave());
    ASSERT_TRUE(app->pcManager().isRunning());
    toBackground();
    EXPECT_FALSE(app->pcManager().isRunning());
    EXPECT_FALSE(listening(kAddress, 8888));
    toForeground();
    screen->view()->layoutIfNeeded();
    EXPECT_FALSE(screen->isSeverStart());
    EXPECT_TRUE(screen->viewAddress()->isHidden());
}

}  // namespace
}  // namespace settingstest
