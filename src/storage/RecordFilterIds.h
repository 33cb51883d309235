#pragma once

// The ids that the records filter hands to the filtered lists and sums,
// beside plain account and category uids: an account uid followed by a
// marker stands for a transfer or card-payment row of the filter tree, and
// a main category uid followed by the "other" marker for the row of the
// records booked on that category itself. The filter state and every
// filtered sum read them through these functions only, so all of them
// agree. Account and category uids never contain "#".

#include <string>
#include <string_view>
#include <vector>

namespace mb::FilterId {

// Markers of the pseudo ids.
inline constexpr std::string_view IncomeTransfer = "#INCOMETRANS";  // transfers out of the account
inline constexpr std::string_view ExpenseTransfer = "#OUTCOMETRANS";  // transfers into the account
inline constexpr std::string_view ExpenseCard = "#OUTCOMECARD";       // payments into the card
inline constexpr std::string_view IncomeCard = "#INCOMECARD";         // recognised; selects nothing
// Marker of a category's "other" row: the records booked on the main
// category itself, not on its sub-categories.
inline constexpr std::string_view OtherRow = "#OTHER";

inline std::string make(std::string_view uid, std::string_view marker) {
    return std::string(uid) + std::string(marker);
}

inline bool has(std::string_view id, std::string_view marker) {
    return id.find(marker) != std::string_view::npos;
}

// The uid with every marker removed.
inline std::string uidOf(std::string_view id) {
    std::string out(id);
    for (std::string_view marker :
         {IncomeTransfer, ExpenseTransfer, ExpenseCard, IncomeCard, OtherRow})
        for (std::size_t pos; (pos = out.find(marker)) != std::string::npos;)
            out.erase(pos, marker.size());
    return out;
}

// The account uids of pseudo ids, by what they select. An id with no marker
// selects nothing.
struct PseudoIds {
    std::vector<std::string> sources;  // IncomeTransfer: the account is the source
    std::vector<std::string> targets;  // ExpenseTransfer: the account is the target
    std::vector<std::string> cards;    // ExpenseCard: payments into the card

    bool any() const { return !sources.empty() || !targets.empty() || !cards.empty(); }
};

inline PseudoIds splitPseudoIds(const std::vector<std::string>& ids) {
    PseudoIds out;
    for (const auto& id : ids) {
        if (has(id, ExpenseTransfer))
            out.targets.push_back(uidOf(id));
        else if (has(id, IncomeTransfer))
            out.sources.push_back(uidOf(id));
        if (has(id, ExpenseCard)) out.cards.push_back(uidOf(id));
    }
    return out;
}

// The category uids a category selection list matches records with: an
// "other" row id reads as its main category's uid.
inline std::vector<std::string> categoryUids(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.push_back(has(id, OtherRow) ? uidOf(id) : id);
    return out;
}

}  // namespace mb::FilterId
