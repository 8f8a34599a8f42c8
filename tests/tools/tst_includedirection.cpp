// Layers run one way: a file under src/ includes nothing from a layer above its own. The check
// reads the sources as they are in the tree (KORVANE_SOURCE_DIR) and names each include against
// the direction with its file, line and the rule it breaks.
#include "support/testEntry.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>

namespace {

// The include as a path under `root`: "../stock/x.h" and "layouts/./x.h" are read the way the
// compiler finds them (a quoted one beside the including file first, then from the root; one in
// angle brackets from the root alone).
QString includedPath(const QDir &base, const QString &includingFile, const QString &target, bool quoted)
{
    const QString beside = QDir::cleanPath(QFileInfo(includingFile).path() + u'/' + target);
    if (quoted && QFileInfo::exists(beside))
        return base.relativeFilePath(beside);
    return QDir::cleanPath(target);
}

// "core/panel.h:12: includes "cli/x.h" — <rule>" for every include of a forbidden folder in
// the headers and sources under `root`/`folder`, in path order. An include under one of
// `allowed` is fine even inside a forbidden folder.
QStringList includeViolations(const QString &root, const QString &folder, const QStringList &forbidden,
                              const QString &rule, const QStringList &allowed = {})
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re"));
    QStringList files;
    QDirIterator it(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();

    QStringList found;
    const QDir base(root);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found.append(base.relativeFilePath(path) + QStringLiteral(": unreadable"));
            continue;
        }
        QTextStream in(&file);
        int number = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++number;
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch())
                continue;
            const bool quoted = match.hasCaptured(1);
            const QString target = quoted ? match.captured(1) : match.captured(2);
            const QString resolved = includedPath(base, path, target, quoted);
            const auto allowedHere = [&resolved](const QString &prefix) { return resolved.startsWith(prefix); };
            if (std::any_of(allowed.begin(), allowed.end(), allowedHere))
                continue;
            for (const QString &prefix : forbidden) {
                if (resolved.startsWith(prefix)) {
                    found.append(QStringLiteral("%1:%2: includes \"%3\" — %4")
                                     .arg(base.relativeFilePath(path))
                                     .arg(number)
                                     .arg(target, rule));
                    break;
                }
            }
        }
    }
    return found;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestIncludeDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layersRunOneWay_data();
    void layersRunOneWay();
    void aWrongIncludeIsNamedWithItsLine();
    void everySpellingOfAWrongIncludeIsFound();
    void everyAreaHeaderCarriesItsGuard();
    void theCatalogueAndTheCoreNameNoArea();
    void theFrameIsHandedItsWorkspace();
};

void TestIncludeDirection::layersRunOneWay_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("forbidden");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("allowed");

    QTest::newRow("core") << QStringLiteral("core")
                          << QStringList{QStringLiteral("cli/"), QStringLiteral("services/"),
                                         QStringLiteral("components/"), QStringLiteral("layouts/"),
                                         QStringLiteral("colors/")}
                          << QStringLiteral("core/ is the bottom layer and includes only core/") << QStringList{};
    QTest::newRow("services") << QStringLiteral("services")
                              << QStringList{QStringLiteral("cli/"), QStringLiteral("layouts/")}
                              << QStringLiteral("services/ never includes controllers (cli/) or screens (layouts/)")
                              << QStringList{};
    QTest::newRow("components") << QStringLiteral("components")
                                << QStringList{QStringLiteral("cli/"), QStringLiteral("layouts/")}
                                << QStringLiteral("components/ never includes controllers (cli/) or screens "
                                                  "(layouts/)")
                                << QStringList{};
    QTest::newRow("cli") << QStringLiteral("cli") << QStringList{QStringLiteral("layouts/")}
                         << QStringLiteral("cli/ never includes screens (layouts/)") << QStringList{};
    QTest::newRow("colors") << QStringLiteral("colors")
                            << QStringList{QStringLiteral("cli/"), QStringLiteral("services/"),
                                           QStringLiteral("components/"), QStringLiteral("layouts/")}
                            << QStringLiteral("colors/ includes only core/ and colors/") << QStringList{};

    // The module areas stand side by side on the kit; the kit stands on no area.
    const QString modules = QStringLiteral("layouts/panelPage/modules/");
    const QStringList areas{QStringLiteral("finance"), QStringLiteral("stock"), QStringLiteral("sales"),
                            QStringLiteral("people"), QStringLiteral("workspace")};
    QStringList everyArea;
    for (const QString &area : areas)
        everyArea.append(modules + area + u'/');
    for (const QString &area : areas) {
        QStringList others = everyArea;
        others.removeAll(modules + area + u'/');
        QTest::newRow(qPrintable(QStringLiteral("area %1").arg(area)))
            << QStringLiteral("layouts/panelPage/modules/") + area << others
            << QStringLiteral("an area includes the kit and components, never another area") << QStringList{};
    }
    QTest::newRow("kit") << QStringLiteral("layouts/panelPage/modules/kit") << everyArea
                         << QStringLiteral("the kit includes no area") << QStringList{};

    // Nor does anything below the frame reach up to it: the shell, the switch and the
    // professional frame are built on the areas and the kit, never the other way.
    const QString kit = modules + QStringLiteral("kit/");
    for (const QString &area : areas) {
        QTest::newRow(qPrintable(QStringLiteral("area %1 below the frame").arg(area)))
            << modules + area << QStringList{QStringLiteral("layouts/")}
            << QStringLiteral("an area includes the kit, never the shell or the frame above it")
            << QStringList{kit, modules + area + u'/'};
    }
    QTest::newRow("kit below the frame") << modules + QStringLiteral("kit") << QStringList{QStringLiteral("layouts/")}
                                         << QStringLiteral("the kit includes nothing of the shell or the frame")
                                         << QStringList{kit};
}

void TestIncludeDirection::layersRunOneWay()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, forbidden);
    QFETCH(QString, rule);
    QFETCH(QStringList, allowed);
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    QVERIFY2(QDir(root + u'/' + folder).exists(), qPrintable(root + u'/' + folder));

    const QStringList found = includeViolations(root, folder, forbidden, rule, allowed);

    // A failure's own message is cut at about a thousand characters: each hit gets a line of
    // its own, so a long list is read to its end.
    for (const QString &hit : found)
        qWarning().noquote() << hit;
    QVERIFY2(found.isEmpty(),
             qPrintable(QStringLiteral("%1 include(s) against the direction, each listed above").arg(found.size())));
}

// The check itself: an include against the direction is found with its line; a commented one,
// an allowed one and a system one are not.
void TestIncludeDirection::aWrongIncludeIsNamedWithItsLine()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    writeFile(root.filePath(QStringLiteral("components/table/table.cpp")),
              "#include \"components/table/table.h\"\n"
              "\n"
              "// #include \"cli/panelCli/panelController.h\"\n"
              "#include <QWidget>\n"
              "  #  include \"cli/registry/controllerRegistry.h\"\n");
    writeFile(root.filePath(QStringLiteral("components/table/table.h")), "#include \"core/json.h\"\n");

    const QStringList found = includeViolations(root.path(), QStringLiteral("components"),
                                                {QStringLiteral("cli/"), QStringLiteral("layouts/")},
                                                QStringLiteral("no controllers"));

    QCOMPARE(found,
             QStringList{QStringLiteral(
                 "components/table/table.cpp:5: includes \"cli/registry/controllerRegistry.h\" — no controllers")});
}

// Another spelling of the same file is the same include: beside the including file, with a "./"
// inside or in angle brackets, it is read as the path the compiler opens. The allowed folder
// stays allowed; a library's header in angle brackets is none of the tree's.
void TestIncludeDirection::everySpellingOfAWrongIncludeIsFound()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString modules = QStringLiteral("layouts/panelPage/modules/");
    writeFile(root.filePath(modules + QStringLiteral("stock/stockModule.h")), "#pragma once\n");
    writeFile(root.filePath(modules + QStringLiteral("kit/formDialog.h")), "#pragma once\n");
    writeFile(root.filePath(modules + QStringLiteral("finance/ledger.cpp")),
              "#include \"../kit/formDialog.h\"\n"
              "#include \"../stock/stockModule.h\"\n"
              "#include \"layouts/panelPage/modules/./stock/stockModule.h\"\n"
              "#include \"layouts/panelPage/panelShell.h\"\n"
              "#include <layouts/panelPage/modules/stock/stockModule.h>\n"
              "#include <QWidget>\n"
              "#include <layouts/panelPage/modules/kit/formDialog.h>\n");

    const QStringList found = includeViolations(root.path(), modules + QStringLiteral("finance"),
                                                {QStringLiteral("layouts/")}, QStringLiteral("kit only"),
                                                {modules + QStringLiteral("kit/")});

    const QString file = modules + QStringLiteral("finance/ledger.cpp");
    QCOMPARE(found, (QStringList{file + QStringLiteral(":2: includes \"../stock/stockModule.h\" — kit only"),
                                 file
                                     + QStringLiteral(":3: includes \"layouts/panelPage/modules/./stock/"
                                                      "stockModule.h\" — kit only"),
                                 file + QStringLiteral(":4: includes \"layouts/panelPage/panelShell.h\" — kit only"),
                                 file
                                     + QStringLiteral(":5: includes \"layouts/panelPage/modules/stock/stockModule.h\" "
                                                      "— kit only")}));
}

// The catalogue is filled by the areas at start: neither it nor the core that reads it includes an
// area's list of modules, its family or the program's list of areas.
void TestIncludeDirection::theCatalogueAndTheCoreNameNoArea()
{
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    const QString cli = QStringLiteral("cli/panelCli/");
    QStringList areaFiles{cli + QStringLiteral("moduleAreas.h")};
    for (const QString &area : {QStringLiteral("finance"), QStringLiteral("sales"), QStringLiteral("stock"),
                                QStringLiteral("people"), QStringLiteral("workspace")})
        areaFiles.append(cli + area + QStringLiteral("Modules.h"));
    for (const QString &family :
         {QStringLiteral("Finance"), QStringLiteral("Sales"), QStringLiteral("Stock"), QStringLiteral("People")})
        areaFiles.append(cli + QStringLiteral("panel%1Family.h").arg(family));
    const QStringList coreFiles{cli + QStringLiteral("panelCatalog."),      cli + QStringLiteral("moduleRegistration."),
                                cli + QStringLiteral("moduleDescription."), cli + QStringLiteral("workspaceCore."),
                                cli + QStringLiteral("workspaceFamily."),   cli + QStringLiteral("panelModuleLoading."),
                                cli + QStringLiteral("panelNavigation."),   cli + QStringLiteral("panelModuleLists."),
                                cli + QStringLiteral("panelPreferences.")};

    QStringList found;
    for (const QString &hit : includeViolations(root, QStringLiteral("cli/panelCli"), areaFiles,
                                                QStringLiteral("the catalogue and the core name no area"))) {
        const auto inCore = [&hit](const QString &prefix) { return hit.startsWith(prefix); };
        if (std::any_of(coreFiles.begin(), coreFiles.end(), inCore))
            found.append(hit);
    }
    for (const QString &hit : found)
        qWarning().noquote() << hit;
    QVERIFY2(found.isEmpty(),
             qPrintable(QStringLiteral("%1 include(s) of an area, each listed above").arg(found.size())));
}

// The compiler stops a wrong include through the guard each header of an area includes; a
// header without it could be included from anywhere.
void TestIncludeDirection::everyAreaHeaderCarriesItsGuard()
{
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    const QDir base(root);
    QStringList missing;
    for (const QString &area : {QStringLiteral("finance"), QStringLiteral("stock"), QStringLiteral("sales"),
                                QStringLiteral("people"), QStringLiteral("workspace")}) {
        const QString folder = QStringLiteral("layouts/panelPage/modules/") + area;
        const QString guard = area + QStringLiteral("AreaGuard.h");
        const QByteArray line = QStringLiteral("#include \"%1/%2\"").arg(folder, guard).toUtf8();
        QVERIFY2(QFileInfo::exists(root + u'/' + folder + u'/' + guard), qPrintable(guard));
        QDirIterator it(root + u'/' + folder, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName() == guard)
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains(line))
                missing.append(base.relativeFilePath(path));
        }
    }
    missing.sort();
    for (const QString &path : missing)
        qWarning().noquote() << path << "does not include its area's guard";
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 area header(s) without the guard").arg(missing.size())));
}

// The frame and its screens are handed the workspace and the shell by constructor: no file
// under layouts/ looks either up in a process-wide registry.
void TestIncludeDirection::theFrameIsHandedItsWorkspace()
{
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    const QDir base(root);
    const QList<QByteArray> lookUps{"PanelShell::instance", "find<PanelController>"};
    QStringList found;
    QDirIterator it(root + QStringLiteral("/layouts"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray text = file.readAll();
        for (const QByteArray &lookUp : lookUps)
            if (text.contains(lookUp))
                found.append(base.relativeFilePath(path) + QStringLiteral(": ") + QString::fromLatin1(lookUp));
    }
    found.sort();
    for (const QString &hit : found)
        qWarning().noquote() << hit;
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 global look-up(s), each listed above").arg(found.size())));
}

KORVANE_TEST_GUILESS_MAIN(TestIncludeDirection)
#include "tst_includedirection.moc"
