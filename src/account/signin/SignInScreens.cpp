/*
 * Makes a new controller on each call and returns it as the base type, so callers need not know
 * the concrete classes.
 */
#include "account/signin/SignInScreens.h"

#include "account/signin/VerifiedEmailViewController.h"
#include "account/signin/WelComeViewController.h"

namespace SignInScreens {

std::shared_ptr<ui::ViewController> makeWelComeViewController() {
    return std::make_shared<WelComeViewController>();
}

std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController() {
    return std::make_shared<VerifiedEmailViewController>();
}

}  // namespace SignInScreens
