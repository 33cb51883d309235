#pragma once

// The shell's closing step after a data migration or a restore: the theme
// again, for a signed-in user the store uploaded as the book's new baseline,
// then the restart mark and notice. Installed into EasyInitDataMake's hooks
// by AppWiring.
namespace RestoreClosing {
void restoreCompletePopup();
void restoreFinish();
void finishRestore();
}  // namespace RestoreClosing
