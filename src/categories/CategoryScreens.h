#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// How the rest of the program opens the category and currency screens.
namespace CategoryScreens {

// The screens the settings menu opens from its rows.
// The category list editor of a direction (0 income, 1 expense).
std::shared_ptr<ui::ViewController> makeCategoryEdit(int inOutType);
// A new main category of a direction.
std::shared_ptr<ui::ViewController> makeCategoryAdd(int inOutType);
// The currency editor with the main currency.
std::shared_ptr<ui::ViewController> makeMainCurrencyEditor();
// The sub-currency list; onClose runs when it leaves its stack.
std::shared_ptr<ui::ViewController> makeCurrencySubList(std::function<void()> onClose);

}  // namespace CategoryScreens
