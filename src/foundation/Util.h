#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BackupFile.h"
#include "foundation/EasyDate.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DefaultsValue.h"

class Bitmap;
namespace fnd {
class Pasteboard;
}

// The toolbox: functions grouped by topic. Period code reads the app's
// settings (mb::PeriodSettings) and reckons in the toolbox calendar.
// Main thread only. A namespace rather than a class so that its helpers
// that make views (screenkit/theme/UtilViews.h) live in the view-helper
// library under the same name.
namespace Util {
// --- Calendars ------------------------------------------------------------
// The toolbox calendar: Gregorian, device locale and time zone, the
// locale's first weekday; made again when the device settings change.
fnd::Calendar& currentCalendar();

// --- Month grids of the calendar views ----------------------------------
// Empty cells before the first day in its row, for weeks starting on
// appWeekDay (0 = Sunday … 6).
int calendarFirstEmptyCount(int appWeekDay, fnd::Date startDate);
// Rows of the grid from the first to the last day: 5, or 6 when the days
// need them, one more when the last row would keep fewer than
// lastEmptyCount trailing cells (but not none). With lastEmptyCount 0
// the grid always has 6 rows.
int calendarWeekCount(fnd::Date startDate, fnd::Date endDate, int appWeekDay, int lastEmptyCount);
// --- Periods and start days ---------------------------------------------
// Month periods start on the start day s (1-31) clamped to the month;
// a period whose nominal start lies in month M is labelled M when
// s < 20 and M + 1 when s >= 20. The weekend rule (appStartDayType) moves
// a start on Saturday or Sunday to the Friday before (1) or the Monday
// after (2) when the isCheck flag is set.

// The start day clamped to the month's length (29-31 only); start days
// above 31 come back unchanged.
int getStartDay(int year, int month, int startDay);
// The date moved by the app's weekend rule when it is a Saturday or
// Sunday; time of day kept.
fnd::Date getStartDateByType(fnd::Date date);
fnd::Date getEndDateByType(fnd::Date date);
// [start, end] of the period of type 6 or 8 containing the date; the
// calendar month for other types except 4, which gives an empty list.
std::vector<fnd::Date> getStartEndDate(fnd::Date date, int dpType, int startDay,
                                       bool isCheckStartDayType);
// [start, end] of the month period labelled (year, month); month 0 is the
// December before, 13 the January after.
std::vector<fnd::Date> getArrayDateByYearMonth(int year, int month, int startDay,
                                               bool isCheckStartDayType);
// The twelve periods labelled January … December.
std::vector<std::vector<fnd::Date>> getArrayDateByYear(int year, int startDay,
                                                       bool isCheckStartDayType);
// The January and the December period.
std::vector<std::vector<fnd::Date>> getArrayFirstLastDateByYear(int year, int startDay,
                                                                bool isCheckStartDayType);
// Start of the date's period (start day 0: the app's); for months only
// the date's calendar month and the one before are candidates.
fnd::Date dateByAppStartDay(fnd::Date date, int startDay, int dpType, bool isCheckStartDayType);
int intDateByAppStartDay(fnd::Date date, int startDay, int dpType, bool isCheckStartDayType);
// Month period, weekend rule on.
int intDateByAppStartDay(fnd::Date date, int startDay);
// Month period with the app's start day, weekend rule on.
int intDateByAppStartDay(fnd::Date date);
bool isOverMonth(int startDay);     // s >= 20
bool isNewOverMonth(int startDay);  // s >= 20
bool isOldOverMonth(int startDay);  // s > 20

// --- Pager lists -------------------------------------------------------------
// 16 weeks or months (8 years for other types): page type 0 ends with the
// date's period, 1 reaches two periods past it, 2 starts with it; other
// page types give an empty list.
std::vector<EasyDate> createArrayPeriod(fnd::Date date, int pageType, int dpType, int startDay,
                                        bool isCheckStartDay);
// The same list for a chart: page type 1 around a day not after today's
// period stops at today's period (then the list's last) instead of
// plotting periods that have not begun.
std::vector<EasyDate> createChartPeriods(fnd::Date date, int pageType, int dpType, int startDay,
                                         bool isCheckStartDay);
// `count` consecutive periods from the first date's; nothing without a
// first date.
std::optional<std::vector<EasyDate>> arrayIntPeriodDate(std::optional<fnd::Date> firstDate,
                                                        int count, int pDpType, int startDay,
                                                        bool isCheckStartDay);
// Percent of today's period gone (0 on its first day, 100 on its last),
// or -1 when now is outside [start, end].
float percentToday(int dpType, fnd::Date startDate, fnd::Date endDate);

// --- Export ranges and period names ------------------------------------
// [start, end] for export choice 0 this month, 1 last month, 2 this year,
// 3 last year, counted from the int date; nothing for other choices.
std::optional<std::vector<fnd::Date>> startEndDateByExcelExportType(int type, int intToDay);
// The five labelled export choices.
std::vector<std::string> arrayPeriodByExcelExport(int intToDay);
// The names of the weekly, monthly and annual periods.
std::vector<std::string> arrayDateType();

// --- Money and number text -----------------------------------------------
// Texts follow the device's locale unless said otherwise. Decimal places,
// symbol and its position come from the caller (the currency row).

// Decimal style of the locale (its separators, grouping on), at most n
// fraction digits, no trailing zeros, ties to even.
std::string getShowMoneyStyle(double value, int maximumFractionDigits);
// An exchange rate: up to 10 fraction digits when full; else 2 for a rate
// of 1 or more, and for a smaller one enough digits to show its first
// non-zero decimal and the two after it.
std::string getShowRateStyle(double rate, bool isDisplayFull);
// Plain text for editing: Latin digits, no grouping, "." as decimal
// separator, at most n fraction digits, ties to even.
std::string getStringDoubleByMaximumFractionDigits(double value, int maximumFractionDigits);
// The amount as it is stored: rounded to at most n decimals of its
// shortest decimal text, ties away from zero; 0 for a value that is not
// finite.
double getAmountByMaximumFractionDigits(double value, int maximumFractionDigits);
// "symbol amount" when the position is "P", else "amount symbol"; "" when
// the amount text is empty.
std::string stringCalMoneyWidthCurrencySymbol(std::string_view amountText,
                                              std::string_view symbolPosition,
                                              std::string_view symbol);
// A typed or imported amount made ready to be read with a "." decimal
// point: line breaks and the locale's grouping separators removed, its
// decimal separator turned into ".".
std::string getMoneyCheckDot(std::string_view text);
// Whether a decimal-style formatter of the locale reads the whole text.
bool isNumberString(std::string_view text);

// What a budget gauge shows.
struct BudgetPercent {
    std::string perStr;    // "45%"; "-" for no budget or a negative percentage
    float percent = 0;     // used × 100 / budget; 10000 for no budget, -1 when negative
    double leftMoney = 0;  // budget - used
    double gageWidth = 0;  // share of BudgetGageWidth(), 0 … BudgetGageWidth()
};
BudgetPercent budgetPercentString(double budget, double useMoney);

// --- Chart colours and names ---------------------------------------------
// The twelve chart colours as "#rrggbb" texts.
const std::vector<std::string>& colorListChart();
// Entry i mod 11 of the chart colours (the twelfth is never chosen);
// i >= 0.
std::string strChartColorByIndex(int index);
// The name shown for a missing account or category: the localised
// "none_category" when the app runs in Korean, else "".
std::string AssetNameException();

// --- Files ---------------------------------------------------------------
// Results report success; failures are logged and change nothing else.
using Path = std::filesystem::path;

// Something is there (links followed).
bool fileExistsAtPath(const Path& path);
// Makes the folder (its parent must exist); true only when made now.
bool createDirectoryAtPath(const Path& path);
bool removeItemAtPath(const Path& path);
// Replaces the target.
bool copyItemAtPath(const Path& source, const Path& target);
// Replaces the target; false (target untouched) when the source is missing.
bool moveItemAtPath(const Path& source, const Path& target);
// Writes the bytes as the file at the path, replacing what is there.
bool createFileAtPath(const Path& path, std::string_view data);
// Writes the gzip form of the data as the file; its bytes as written, or
// nothing when writing failed.
std::optional<std::string> newCreateZipFileTempDirectory(std::string_view data,
                                                         const Path& zipFilePath);
// The item itself (a link is not followed) is a regular file / a folder.
bool isFile(const Path& path);
bool isDirectory(const Path& path);
// The folder's regular files by name; while signed in "_" + user id is
// taken out of the shown names. Nothing for an empty path, an empty list
// for a folder that cannot be read.
std::optional<std::vector<BackupFile>> listFileWithFolderPath(const Path& folder);
// Names of the folder's sub-folders; nothing for an empty path.
std::optional<std::vector<std::string>> listDirectroyWithFolderPath(const Path& folder);
bool isRecoverFileByPathExtension(std::string_view extension);  // "txt" or "tsv"
bool isBackupFile(std::string_view extension);                  // "ztbak"
// "yyyyMMdd_HHmmss" of now in the device's time zone, then
// BackupFileStart() and ".ztbak".
std::string createBackFileName();

// --- Photos --------------------------------------------------------------
// Longer side at most this many pixels, file at most this many KiB.
inline constexpr int kPhotoMaxSide = 2048;
inline constexpr double kPhotoMaxKiB = 2048;
// Scales the photo to kPhotoMaxSide, encodes it as JPEG (lowering the
// quality in steps while it is too large) and writes it into the photo
// folder under the name, replacing a file of that name. The size written
// in KiB, or -1 (nothing written) when it cannot be made small enough,
// cannot be encoded or the name is not one safe file name.
double saveResizeImage(const Bitmap& image, std::string_view saveName);
// Loads a photo of the library by its reference (an old "assets-library://"
// address or a local identifier): the full-size picture, else one fitted
// into twice the screen. The completion runs on the main loop, and not at
// all when the reference or the picture is missing; it gets nothing when
// no picture could be made.
void galleryOriginalImageWithPath(const std::string& reference,
                                  std::function<void(std::optional<Bitmap> image)> completion);

// --- User defaults -------------------------------------------------------
// Stores the value in the standard defaults (null removes the key).
void setUserDefaultStandard(std::string_view key, const fnd::DefaultsValue& object);
// Stores every value (null removes its key) in one write of the file.
void setUserDefaultsStandard(const fnd::DefaultsValue::Dictionary& values);
// The stored value, or null.
fnd::DefaultsValue getUserDefaultStandard(std::string_view key);
// Once per key: copies the old settings file's value into the standard
// defaults and marks the key as done under "<key>fix", all in one write.
void migrationUserSettingKeyValues(std::span<const char* const> keys);

// --- Pasteboard and parked message texts ---------------------------------
// The general pasteboard while the message-paste setting is on, else null.
fnd::Pasteboard* GeneralPasteboard();
// The pasteboard's non-empty text, else the app group's "textClip", else "".
std::string stringPastBoard();
// Drops the empty texts from the app group's "textClipMulti" in one
// locked step (texts other programs append meanwhile are kept) and
// answers how many remain.
int countSmsPaste();
// What keepSmsPaste did with a text.
enum class SmsPasteKept { Appended, AlreadyPending, WriteFailed };
// Appends the text to the app group's "textClipMulti" unless an equal
// non-empty entry is there, checked and appended in one locked step (a
// text another program adds meanwhile is neither lost nor stored twice),
// and writes the suite out. The extensions hand texts over this way.
SmsPasteKept keepSmsPaste(const std::string& text);

// --- Cloud notices -------------------------------------------------------
// The notices of "CloudNotice" to show now for the display type: not yet
// shown, running now, for everybody or (signed in) for cloud users; in
// the file's order. Nothing when there is no notice text.
std::optional<std::vector<nlohmann::json>> noticeListWithType(std::string_view type);
std::optional<nlohmann::json> noticeWithType(std::string_view type);
// Remembers the notices as shown.
void showedListNotice(const std::vector<std::int64_t>& ids);

// --- Launch and versions -------------------------------------------------
// -1 first launch, 1 first launch after an update, 0 otherwise; stores
// the running version for -1 and 1.
int appLaunchType();
// Whether version b ("x.y.z") is at least version a; false unless both
// have exactly three parts.
bool isCheckVersion(std::string_view a, std::string_view b);

// --- Tokens and identifiers ----------------------------------------------
// The claims of a JSON Web Token's payload, or nothing when the token has
// no payload part or it is not Base64url of a JSON object. The signature
// is not checked: the claims are for display and timing only and must
// never be trusted for access decisions.
std::optional<nlohmann::json> DictionaryWithToken(std::string_view token);
// The claim (a number, or a numeric text) read as Unix milliseconds;
// nothing when the token does not decode or the claim is missing or of
// another kind.
std::optional<fnd::Date> DateWithToken(std::string_view token, std::string_view key);
// Exactly one UUID (any case) occurs in the text.
bool isUUID(std::string_view text);
}  // namespace Util
