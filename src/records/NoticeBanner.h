#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The server notice under the records tab's summary bar: a title and a
// description over the whole width, a tap opens the notice, a close control
// puts it away. Types: 0 server-check notice, 1 server checking, 2 general.
class NoticeBanner : public ui::View {
  public:
    static constexpr double kHeight = 54;
    NoticeBanner(int type, std::function<void()> tapAction);
    void setNoticeBannerCloseHandler(std::function<void()> handler) {
        closeHandler_ = std::move(handler);
    }
    int type = 2;
    std::shared_ptr<ui::Label> lblTitle, lblDescription;
    std::shared_ptr<CommonButton> tapButton, closeButton;

    void layoutSubviews() override;
    std::string className() const override { return "NoticeBanner"; }

  private:
    std::function<void()> tapAction_;
    std::function<void()> closeHandler_;
};

namespace mb::records {
// Whether a notice's address may open: https only, to one of the hosts of
// the comma-separated list (exactly, or a sub-domain of one), with no user
// part or port in the address.
bool isTrustedNoticeAddress(const std::string& address, const std::string& hosts);
}  // namespace mb::records
