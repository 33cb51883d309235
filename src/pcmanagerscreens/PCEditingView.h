#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screenkit/base/BaseViewController.h"

class CommonButton;
class PcManagerService;
namespace ui {
class Label;
class Switch;
class View;
}  // namespace ui

// The PC manager screen: starts and stops the book's web server for a
// browser on the same network, shows the address to type, moves the server
// through four ports, and turns the browser's log-in code on or off. The
// server runs only while the screen is shown: Stop, a port change (before
// the next port opens), leaving the screen and the program going to the
// background close it.
class PCEditingView : public BaseViewController {
  public:
    // An IPv4 interface that is up.
    struct Interface {
        std::string name;
        std::string address;  // dotted
        bool loopback = false;
    };
    using Interfaces = std::vector<Interface>;
    static constexpr size_t kMaxInterfaces = 32;
    static constexpr double kStartSettle = 0.5;

    // `interfaces` lists the machine's interfaces (the system's list when
    // empty; tests give their own).
    PCEditingView(PcManagerService& service, std::function<Interfaces()> interfaces = {});

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void baseDidEnterBackground() override;

    void didTabBtnSave();
    void changePort();
    void switchOnOffFunc();
    void exitPCEditing();

    bool isSeverStart() const { return isSeverStart_; }
    int portIndex() const { return portIndex_; }
    const std::vector<std::string>& arrayPort() const { return arrayPort_; }
    // The address the screen shows: that of the first kept interface that
    // is not loopback and in a range the server accepts (private,
    // link-local); "" when there is none.
    const std::string& shownAddress() const { return shownAddress_; }

    const std::shared_ptr<ui::Label>& displayInfo() const { return displayInfo_; }
    const std::shared_ptr<ui::Label>& lblPw() const { return lblPw_; }
    const std::shared_ptr<ui::Label>& lblMessage() const { return lblMessage_; }
    const std::shared_ptr<ui::Switch>& switchBtn() const { return switchBtn_; }
    const std::shared_ptr<CommonButton>& btnSave() const { return btnSave_; }
    const std::shared_ptr<CommonButton>& btnChangePort() const { return btnChangePort_; }
    const std::shared_ptr<ui::View>& viewAddress() const { return viewAddress_; }

    // The kept IPv4 interfaces of the system that are up: alias suffixes cut,
    // a repeat of the previous name skipped, at most kMaxInterfaces.
    static Interfaces GetIPAddresses();

  private:
    void strarServer(int port);
    void settingLoadingNO();
    void layoutBtnSave(bool started);
    std::string getPassword();
    void stopServer();
    void close();

    PcManagerService& service_;
    std::function<Interfaces()> interfaces_;
    std::vector<std::string> arrayPort_{"8888", "9999", "9090", "8080"};
    int portIndex_ = 0;
    bool isSeverStart_ = false;
    std::string shownAddress_;

    std::shared_ptr<ui::Label> lblTitle_, lbl1_, lbl2_, tempPassLabel_, lblPwTitle_, lblPw_,
        lblUrl_, displayInfo_, lblMessage_;
    std::shared_ptr<ui::View> viewAddress_, line1_, line2_, line3_;
    std::shared_ptr<ui::Switch> switchBtn_;
    std::shared_ptr<CommonButton> btnSave_, btnChangePort_;
};
