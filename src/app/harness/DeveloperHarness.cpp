/*
 * Turns a menu label into one TestCode operation by comparing the whole text, so a label here must
 * match its menu row character for character, the Korean ones included. The branch taken builds a
 * temporary TestCode that is destroyed once its operation returns, so nothing kept in that object,
 * such as logged lines, carries over to the next row.
 */
#include "app/harness/DeveloperHarness.h"

#include "app/harness/TestCode.h"

namespace DeveloperHarness {

void run(const std::string& label) {
    if (label == "Test SMS")
        TestCode().pasteTest();
    else if (label == "안드로이드 파일 변환")
        TestCode().testMyDBToSyncSqlite();
    else if (label == "Check Data")
        TestCode().checkData();
    else if (label == "하단 빨간줄 보이기 / 안보이기")
        TestCode().removeBottomDebugView();
    else if (label == "기기의 동기화 파일 확인")
        TestCode().testSyncData();
    else if (label == "동기화 파일 다운")
        TestCode().downServerSyncData();
    else if (label == "토큰 업데이트")
        TestCode().testUpdateToken();
    else if (label == "다국어 요청 엑셀 만들기")
        TestCode().translationMacro();
    else if (label == "다국어 엑셀 -> strings 파일 만들기")
        TestCode().translationMacro2();
    else if (label == "안드로이드 다국어 xml -> strings 파일 만들기")
        TestCode().translationMacro3();
    else if (label == "아이폰 다국어 검증")
        TestCode().translationMacro4();
    else if (label == "번역 결과 > xml 파일 만들기")
        TestCode().translationMacro5();
    else if (label == "2.12.X 업데이트 소식 팝업")
        TestCode().test_ShowAppUpdate();
}

}  // namespace DeveloperHarness
