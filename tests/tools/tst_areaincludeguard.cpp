// The area rule is the compiler's: a file built for one module area, for the kit, or a component
// rules file built into the core, that includes a header of an area not its own does not compile,
// whatever path names the header, and one that includes its own area or the kit does; nor does one
// that reaches for the REST client, which is the core's and the families'. Each case
// compiles a scratch file with the flags of the target it stands for (one argument a line in
// KORVANE_AREA_FLAGS_DIR/<target>.args, written by the build from the targets themselves).
#include "support/testEntry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct CompileResult
{
    bool started = false;
    int exitCode = -1;
    QString errors;
};

QStringList targetFlags(const QString &target)
{
    QFile file(QStringLiteral(KORVANE_AREA_FLAGS_DIR) + u'/' + target + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList flags;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString flag = QString::fromUtf8(line).trimmed();
        // An empty list leaves a bare "-I" or "-D" behind.
        if (!flag.isEmpty() && flag != QStringLiteral("-I") && flag != QStringLiteral("-D"))
            flags.append(flag);
    }
    return flags;
}

// Compiles `text` as a file of `folder` (under src) built for `target`: the folder is searched
// for quoted includes the way a file's own folder is.
CompileResult compileSource(const QString &target, const QString &folder, const QString &text)
{
    CompileResult result;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return result;
    const QString source = scratch.filePath(QStringLiteral("probe.cpp"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return result;
    file.write(text.toUtf8());
    file.close();

    const QStringList flags = targetFlags(target);
    if (flags.isEmpty())
        return result;
    QStringList arguments = flags;
    arguments << QStringLiteral("-fsyntax-only") << QStringLiteral("-iquote")
              << QStringLiteral(KORVANE_SOURCE_DIR "/") + folder << source;
    QProcess compiler;
    compiler.start(QStringLiteral(KORVANE_CXX_COMPILER), arguments);
    if (!compiler.waitForStarted() || !compiler.waitForFinished(300000))
        return result;
    result.started = true;
    result.exitCode = compiler.exitStatus() == QProcess::NormalExit ? compiler.exitCode() : -1;
    result.errors = QString::fromUtf8(compiler.readAllStandardError());
    return result;
}

CompileResult compileInclude(const QString &target, const QString &folder, const QString &include)
{
    return compileSource(target, folder, QStringLiteral("#include \"%1\"\n").arg(include));
}

} // namespace

class TestAreaIncludeGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherAreasHeaderStopsTheCompiler_data();
    void anotherAreasHeaderStopsTheCompiler();
    void ownAreaAndKitCompile_data();
    void ownAreaAndKitCompile();
    void theRestClientStopsTheCompiler_data();
    void theRestClientStopsTheCompiler();
};

void TestAreaIncludeGuard::anotherAreasHeaderStopsTheCompiler_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("error");

    const QString stockOutside = QStringLiteral("a stock header is included outside the stock area");
    QTest::newRow("finance names stock from the root")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("layouts/panelPage/modules/stock/stockModule.h") << stockOutside;
    QTest::newRow("finance names stock beside itself")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("../stock/stockModule.h") << stockOutside;
    QTest::newRow("finance names stock through ./")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("layouts/panelPage/modules/./stock/stockModule.h") << stockOutside;
    QTest::newRow("the kit names stock") << QStringLiteral("korvane_kit")
                                         << QStringLiteral("layouts/panelPage/modules/kit")
                                         << QStringLiteral("../stock/stockModule.h") << stockOutside;
    QTest::newRow("stock names finance") << QStringLiteral("korvane_area_stock")
                                         << QStringLiteral("layouts/panelPage/modules/stock")
                                         << QStringLiteral("layouts/panelPage/modules/finance/accountFinanceDialog.h")
                                         << QStringLiteral("a finance header is included outside the finance area");

    // A component rules file is built into the core, apart from the kit's target, and obeys the
    // kit's rule: no area's header, whatever path names it.
    const QString components = QStringLiteral("korvane_core_components");
    const QString rules = QStringLiteral("components/panelComponent/rules");
    QTest::newRow("a component rule names stock from the root")
        << components << rules << QStringLiteral("layouts/panelPage/modules/stock/logisticsRules.h") << stockOutside;
    QTest::newRow("a component rule names finance through ../")
        << components << rules << QStringLiteral("../../../layouts/panelPage/modules/finance/bankingRules.h")
        << QStringLiteral("a finance header is included outside the finance area");
    QTest::newRow("a component rule names sales through ./")
        << components << rules << QStringLiteral("layouts/panelPage/modules/./sales/quoteRules.h")
        << QStringLiteral("a sales header is included outside the sales area");
    QTest::newRow("a component rule names people")
        << components << rules << QStringLiteral("layouts/panelPage/modules/people/branchRules.h")
        << QStringLiteral("a people header is included outside the people area");
    QTest::newRow("a component rule names workspace")
        << components << rules << QStringLiteral("layouts/panelPage/modules/workspace/digitalToolRules.h")
        << QStringLiteral("a workspace header is included outside the workspace area");
}

void TestAreaIncludeGuard::anotherAreasHeaderStopsTheCompiler()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(QString, include);
    QFETCH(QString, error);

    const CompileResult result = compileInclude(target, folder, include);

    QVERIFY2(result.started, "the compiler did not run");
    QVERIFY2(result.exitCode != 0, "the include compiled");
    // It fails for the rule, not for a path or flag the scratch file got wrong.
    QVERIFY2(result.errors.contains(error), qPrintable(result.errors.left(2000)));
}

void TestAreaIncludeGuard::ownAreaAndKitCompile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("include");

    QTest::newRow("finance names its own header")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("layouts/panelPage/modules/finance/accountFinanceDialog.h");
    QTest::newRow("stock names its own header beside itself")
        << QStringLiteral("korvane_area_stock") << QStringLiteral("layouts/panelPage/modules/stock")
        << QStringLiteral("stockModule.h");
    QTest::newRow("finance names the kit")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("layouts/panelPage/modules/kit/forms/formDialog.h");
    QTest::newRow("a component rule names another beside itself")
        << QStringLiteral("korvane_core_components") << QStringLiteral("components/panelComponent/rules")
        << QStringLiteral("creditRules.h");
    // The core and the families, whose operations a screen asks, come without the REST client.
    QTest::newRow("finance names the core")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("cli/panelCli/workspaceCore.h");
    QTest::newRow("finance names its family")
        << QStringLiteral("korvane_area_finance") << QStringLiteral("layouts/panelPage/modules/finance")
        << QStringLiteral("cli/panelCli/panelFinanceFamily.h");
}

void TestAreaIncludeGuard::ownAreaAndKitCompile()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(QString, include);

    const CompileResult result = compileInclude(target, folder, include);

    QVERIFY2(result.started, "the compiler did not run");
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors.left(2000)));
}

// The REST client and the store behind it are the core's and the families': a file built for an
// area, for the kit or a component rule does not compile when it reaches for the client, by any
// of the ways a screen could.
void TestAreaIncludeGuard::theRestClientStopsTheCompiler_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");

    const QString finance = QStringLiteral("korvane_area_finance");
    const QString financeFolder = QStringLiteral("layouts/panelPage/modules/finance");
    const QString clientHeader =
        QStringLiteral("the REST client is the core's and the families': a module file asks their operations instead");
    QTest::newRow("a finance screen takes the core's client")
        << finance << financeFolder
        << QStringLiteral("#include \"cli/panelCli/workspaceCore.h\"\n"
                          "namespace korvane {\n"
                          "ApiController &client(WorkspaceCore &core) { return core.api; }\n"
                          "}\n")
        << QStringLiteral("is private within this context");
    QTest::newRow("a finance screen takes the door of the core's helpers")
        << finance << financeFolder
        << QStringLiteral("#include \"cli/panelCli/workspaceClient.h\"\n"
                          "#include \"cli/panelCli/workspaceCore.h\"\n"
                          "namespace korvane {\n"
                          "ApiController &client(WorkspaceCore &core) { return WorkspaceClient::of(core); }\n"
                          "}\n")
        << QStringLiteral("the core's door to its REST client is for the core's own helpers");
    QTest::newRow("a finance screen finds the client in the registry")
        << finance << financeFolder
        << QStringLiteral("#include \"cli/apiCli/apiController.h\"\n"
                          "#include \"cli/registry/controllerRegistry.h\"\n"
                          "namespace korvane {\n"
                          "void readOutbox() { "
                          "ControllerRegistry::instance().find<ApiController>()->offlineRecentMutations(10); }\n"
                          "}\n")
        << clientHeader;
    QTest::newRow("the kit includes the client")
        << QStringLiteral("korvane_kit") << QStringLiteral("layouts/panelPage/modules/kit")
        << QStringLiteral("#include \"cli/apiCli/apiController.h\"\n") << clientHeader;
    QTest::newRow("a component rule includes the client")
        << QStringLiteral("korvane_core_components") << QStringLiteral("components/panelComponent/rules")
        << QStringLiteral("#include \"cli/apiCli/apiController.h\"\n") << clientHeader;
}

void TestAreaIncludeGuard::theRestClientStopsTheCompiler()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(QString, source);
    QFETCH(QString, error);

    const CompileResult result = compileSource(target, folder, source);

    QVERIFY2(result.started, "the compiler did not run");
    QVERIFY2(result.exitCode != 0, "the screen reached the REST client");
    QVERIFY2(result.errors.contains(error), qPrintable(result.errors.left(2000)));
}

KORVANE_TEST_GUILESS_MAIN(TestAreaIncludeGuard)
#include "tst_areaincludeguard.moc"
