#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The drop-down list of earlier contents shown while a content is typed: at
// most 30 distinct contents containing the text (case and diacritics
// ignored), ranked by how often they were used, where the text stands in
// them and how recent they are. The owner adds its view, feeds it texts and
// hears the chosen one. Main thread only.
class AutoCompleteViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr int kMaxSuggestions = 30;
    static constexpr double kRowHeight = 31;
    static constexpr int kWindowMonths = 15;

    struct Suggestion {
        std::string word;
        long location = -1;  // of the typed text in the lower-cased word
        std::string date;    // "yyyyMMdd" of the newest record
        std::int64_t txCount = 0;
    };
    using SelectAction = std::function<void(AutoCompleteViewController&, const std::string&)>;

    // Loads the contents used since 15 months and a day ago (or since the
    // autocomplete reset time, when later).
    AutoCompleteViewController();

    // Recomputes the suggestions for the text and reloads; the view hides
    // when there is none.
    void search(const std::string& text);
    const std::vector<Suggestion>& searchResult() const { return searchResult_; }
    const std::string& lowerWord() const { return lowerWord_; }
    void setAutoCompleteSelectTextAction(SelectAction action) { select_ = std::move(action); }
    void setMaxHeight(double height) { maxHeight_ = height; }
    double maxHeight() const { return maxHeight_; }
    const std::shared_ptr<ui::TableView>& tableViewAuto() const { return table_; }
    // Chooses the row as a tap does.
    void choose(int row);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    struct Content {
        std::string text;
        std::int64_t count;
        fnd::Date newest;
    };
    std::vector<Content> baseList_;  // newest use first
    std::vector<Suggestion> searchResult_;
    std::string lowerWord_;
    double maxHeight_ = 0;
    SelectAction select_;
    std::shared_ptr<ui::TableView> table_;
};
