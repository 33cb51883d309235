#include "app/harness/DeveloperHarness.h"

#include "screenkit/base/AppServices.h"
#include "app/harness/TestCode.h"

namespace DeveloperHarness {

void install(AppServices& s) {
    s.runTestCode = [](const std::string& label) {
        if (label == "Test SMS")
            TestCode().pasteTest();
        else if (label == "안드로이드 파일 변환")
            TestCode().testMyDBToSyncSqlite();
        else if (label == "Check Data")
            TestCode().checkData();
        else if (label == "하단 빨간줄 보이기 / 안보이기")
            TestCode().removeBottomDebugView();
    };
}

}  // namespace DeveloperHarness
