// Layers run one way: a file under src/ includes nothing from a layer above its own. The check
// reads the sources as they are in the tree (KORVANE_SOURCE_DIR) and names each include against
// the direction with its file, line and the rule it breaks.
#include "support/testEntry.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// "core/panel.h:12: includes "cli/x.h" — <rule>" for every include of a forbidden folder in
// the headers and sources under `root`/`folder`, in path order.
QStringList includeViolations(const QString &root, const QString &folder, const QStringList &forbidden,
                              const QString &rule)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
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
            const QString target = match.captured(1);
            for (const QString &prefix : forbidden) {
                if (target.startsWith(prefix)) {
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
};

void TestIncludeDirection::layersRunOneWay_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("forbidden");
    QTest::addColumn<QString>("rule");

    QTest::newRow("core") << QStringLiteral("core")
                          << QStringList{QStringLiteral("cli/"), QStringLiteral("services/"),
                                         QStringLiteral("components/"), QStringLiteral("layouts/"),
                                         QStringLiteral("colors/")}
                          << QStringLiteral("core/ is the bottom layer and includes only core/");
    QTest::newRow("services") << QStringLiteral("services")
                              << QStringList{QStringLiteral("cli/"), QStringLiteral("layouts/")}
                              << QStringLiteral("services/ never includes controllers (cli/) or screens (layouts/)");
    QTest::newRow("components") << QStringLiteral("components")
                                << QStringList{QStringLiteral("cli/"), QStringLiteral("layouts/")}
                                << QStringLiteral("components/ never includes controllers (cli/) or screens "
                                                  "(layouts/)");
    QTest::newRow("cli") << QStringLiteral("cli") << QStringList{QStringLiteral("layouts/")}
                         << QStringLiteral("cli/ never includes screens (layouts/)");
    QTest::newRow("colors") << QStringLiteral("colors")
                            << QStringList{QStringLiteral("cli/"), QStringLiteral("services/"),
                                           QStringLiteral("components/"), QStringLiteral("layouts/")}
                            << QStringLiteral("colors/ includes only core/ and colors/");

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
            << QStringLiteral("an area includes the kit and components, never another area");
    }
    QTest::newRow("kit") << QStringLiteral("layouts/panelPage/modules/kit") << everyArea
                         << QStringLiteral("the kit includes no area");
}

void TestIncludeDirection::layersRunOneWay()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, forbidden);
    QFETCH(QString, rule);
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    QVERIFY2(QDir(root + u'/' + folder).exists(), qPrintable(root + u'/' + folder));

    const QStringList found = includeViolations(root, folder, forbidden, rule);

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

    QCOMPARE(found, QStringList{QStringLiteral(
                        "components/table/table.cpp:5: includes \"cli/registry/controllerRegistry.h\" — no controllers")});
}

KORVANE_TEST_GUILESS_MAIN(TestIncludeDirection)
#include "tst_includedirection.moc"
