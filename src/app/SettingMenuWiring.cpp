// The alternate icons the settings menu's chooser offers.
#include "app/AppWiring.h"

#include <set>
#include <string>

#include "platform/ui/Application.h"
#include "settings/ChangeIconView.h"

namespace AppWiring {

void installSettingMenu() {
    // The alternate icons this program carries (the chooser's names without
    // their "image_" prefix).
    std::set<std::string> icons;
    for (size_t i = 1; i < ChangeIconView::arrayIconName().size(); ++i)
        icons.insert(ChangeIconView::arrayIconName()[i].substr(6));
    ui::Application::sharedApplication().setDeclaredAlternateIconNames(std::move(icons));
}

}  // namespace AppWiring
