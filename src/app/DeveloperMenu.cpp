/*
 * Ties the rows of a list sheet to test operations by their label. present shows rows() and turns
 * the tapped position back into a label, and run picks the operation for it: a few are done here
 * through the backup service, the user defaults and the ad consent store, and the rest go to
 * DeveloperHarness.
 */
#include "app/DeveloperMenu.h"

#include "app/harness/DeveloperHarness.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Log.h"
#include "screenkit/base/BackupService.h"
#include "screenkit/controls/HActionSheet.h"

namespace DeveloperMenu {

namespace {
constexpr const char* kTag = "DeveloperMenu";
// Each of these is both the row's text and the key that run compares. Separate literals could
// drift apart, and the row would then fall through to the harness.
constexpr const char* kBackupNow = "icloud 자동 백업 실행";
constexpr const char* kNewPCPopUpReset = "새로운 PC가계부 팝업창 초기화";
constexpr const char* kConsentReset = "GDPR 리셋";
}  // namespace

const std::vector<std::string>& rows() {
    static const std::vector<std::string> kRows = {
        "Check Data",
        "Test SMS",
        "기기의 동기화 파일 확인",
        "동기화 파일 다운",
        "안드로이드 파일 변환",
        "토큰 업데이트",
        kBackupNow,
        kNewPCPopUpReset,
        "다국어 요청 엑셀 만들기",
        "다국어 엑셀 -> strings 파일 만들기",
        "안드로이드 다국어 xml -> strings 파일 만들기",
        "아이폰 다국어 검증",
        "2.12.X 업데이트 소식 팝업",
        "하단 빨간줄 보이기 / 안보이기",
        "번역 결과 > xml 파일 만들기",
        kConsentReset,
    };
    return kRows;
}

void run(const std::string& label) {
    if (label == kBackupNow) {
        BackupService::current().iCloudAutoBackupNow();
    } else if (label == kNewPCPopUpReset) {
        Util::setUserDefaultStandard("lastDateShowNewPCPop2.8.25", nullptr);
        Util::setUserDefaultStandard("IsReadNewPCEditBanner2.8.25", nullptr);
    } else if (label == kConsentReset) {
        if (!ads::AdNetworks::shared().resetConsentInformation())
            fnd::Log::warning(kTag, "the stored ad consent could not be reset");
    } else {
        DeveloperHarness::run(label);
    }
}

void present(ui::ViewController& over) {
    HActionSheet::presentList(over, HActionSheet::kTypeStandard, rows(), -1, [](int index) {
        const auto& list = rows();
        // With sixteen rows, 0 to 15 are valid; -1 or 16 runs nothing.
        if (index < 0 || index >= static_cast<int>(list.size())) return;
        run(list[static_cast<size_t>(index)]);
    });
}

}  // namespace DeveloperMenu
