#pragma once

class QCoreApplication;

namespace korvane {

// Qt's own texts in Turkish: the save dialog's "Arama konumu", "Dosya adı", "Kaydet", "İptal", the
// message boxes' standard buttons. The translation Qt ships for its base module is looked for
// beside the program first (an installation carries it in "translations"), then where this Qt
// keeps its translations. False, with a warning, when none was found: the dialogs stay English.
bool installQtTurkish(QCoreApplication &app);

} // namespace korvane
