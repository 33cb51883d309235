#pragma once

#include <memory>
#include <optional>

#include "screenkit/base/SWBaseViewController.h"

class CommonButton;
namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

enum class VerifiedEmailViewType : int { Default = 0, SignUp = 1 };
// The type of a raw value; nothing for another one.
std::optional<VerifiedEmailViewType> verifiedEmailViewTypeOf(int raw);

// Asks a signed-in person whose address is not verified yet to open the
// verification mail: shows where it went, sends it again, checks with the
// server whether the address is verified meanwhile, answers three common
// questions, and offers the sign-out instead.
class VerifiedEmailViewController : public SWBaseViewController {
  public:
    static constexpr int kQuestionBoxTag = 7011;

    VerifiedEmailViewType verifiedEmailViewType = VerifiedEmailViewType::SignUp;

    const std::shared_ptr<ui::Label>& lblDes() const { return lblDes_; }
    const std::shared_ptr<CommonButton>& btnContinue() const { return btnContinue_; }
    const std::shared_ptr<CommonButton>& btnReRequest() const { return btnReRequest_; }
    const std::shared_ptr<ui::View>& secondView() const { return secondView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void didTabBtnContinue();
    void didTabBtnReRequest();
    void close();
    // One question and its answer, as wide as the screen.
    std::shared_ptr<ui::View> viewReceiveTitleDes(const std::string& title, const std::string& des,
                                                  double width);

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> contentView_, steps_, secondView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> lblTitle_, lblDes_;
    std::shared_ptr<CommonButton> btnContinue_, btnReRequest_;
};
