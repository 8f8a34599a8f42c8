/*
 * Loads Qt's Turkish texts from the first of two folders that has them and installs them in the
 * application.
 */
#include "cli/startup/qtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvane {

bool installQtTurkish(QCoreApplication &app)
{
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // Parented to the application because installTranslator takes no ownership, and an installed
    // translator must stay alive.
    auto *translator = new QTranslator(&app);
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_tr"), folder) && QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    qWarning("Qt's Turkish translation (qtbase_tr.qm) was not found: Qt's own dialogs stay in English");
    return false;
}

} // namespace korvane
