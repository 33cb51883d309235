#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/MessageMacroData.h"
#include "storage/BaseRepository.h"
#include "storage/MessageMacro.h"
#include "storage/MessageMacro2.h"

// The message macros: the built-in rows (MessageMacro2, merged by uid from
// the built-in list and the feed, each with a learnt account link) and the
// user keyword macros derived from the accounts' keyword texts. Also the
// two conversions from the older macro entity. Main thread only.
class MessageMacroRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using Macro = std::shared_ptr<MessageMacro2>;
    using Macros = std::vector<Macro>;

    // The name of the one built-in macro that lists for matching leave out.
    static constexpr const char* kExcludedMacroName = "제일";
    // The resource of the built-in list.
    static constexpr const char* kBuiltInResource = "message_macro";

    // With false: every row, longest macroAssetName first, without the row
    // named kExcludedMacroName. With true: every row, unsorted.
    Macros listAll(bool unfiltered);
    // Every row, longest name first; with true without kExcludedMacroName.
    Macros listOfUpdate(bool withoutExcluded);
    // The keyword macros of the live accounts, group by group in group
    // order, keywords in their order within each account.
    std::vector<MessageMacroData> listOfUserCustom();
    Macro messageMacro2WithUid(const std::string& uid);
    Macro firstWithMacroAssetName(const std::string& name);
    Macro firstWithConAssetUid(const std::string& assetUid, const std::string& name);

    // Stamps utime (and isSynced 1 with isSync) and saves; false when the
    // save failed (the change is rolled back).
    bool update(const Macro& row, bool isSync);
    // Inserts or updates one row per entry by uid and saves once. The learnt
    // account link, orderSeq and isSynced are never touched; empty appName
    // and appPackage keep the stored values.
    bool updateByMacroDataList(const std::vector<MessageMacroData>& list);
    // Reads the built-in list and merges it.
    void saveBasicMessageMacro();

    // One list row (fields joined by ";"), or nothing when it has fewer than
    // the six required fields. Fields past the eighth are ignored.
    static std::optional<MessageMacroData> macroDataFromRow(std::string_view row);
    // The rows of a macro list file in document order, short rows skipped;
    // nothing for a missing file.
    static std::vector<MessageMacroData> readMacroList(const std::string& path);

    std::vector<std::shared_ptr<MessageMacro>> listAllMessageMacro();
    void migration2192();
    void migration2193();
    // The present name of a built-in macro whose name changed.
    static std::string findMacroMigration2193(const std::string& oldName);

  private:
    Macros fetch(const store::Predicate& predicate);
};
