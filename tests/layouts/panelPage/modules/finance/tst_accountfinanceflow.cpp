// One account's money end to end, through the real screens and the test server: the finance
// dialog opened from the accounts list, a collection recorded through the cash dialog (answered
// by the server, or kept in the outbox while it cannot be reached), the finance view and the
// accounts table read again showing one balance, then the statement prepared and its PDF saved
// through the file chooser and read back by a PDF reader.
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountStatementView.h"
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"
#include "layouts/panelPage/panelShell.h"
#include "support/testEntry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace tst_accountfinanceflow {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");
const QString kCollectionsRoute = QStringLiteral("/companies/c1/accounts/a1/collections");
const QString kStatementRoute = QStringLiteral("/companies/c1/accounts/a1/statement");

Json invoiceMovement()
{
    return Json{{"id", "m1"},
                {"movementType", "SALES_INVOICE"},
                {"movementDate", "2026-02-01T10:00:00Z"},
                {"baseDebitAmount", 5000},
                {"balanceDelta", 5000}};
}

Json collectionMovement()
{
    return Json{{"id", "m2"},
                {"movementType", "COLLECTION"},
                {"movementDate", "2025-03-14T12:00:00Z"},
                {"baseCreditAmount", 1250.5},
                {"balanceDelta", -1250.5}};
}

struct FlowFixture : ModuleTestFixture
{
    FlowFixture() : ModuleTestFixture(kAllAccountRights)
    {
        services.pdfPause = std::chrono::milliseconds(0);
        services.fileChooser = &chooser;
        services.confirmer = &replaceConfirmer;
        Json scope = Json::object();
        scope["allBranches"] = true;
        scope["allowedBranchIds"] = Json::array();
        panel->core().access.set(scope);

        // The accounts table as read online before the collection: this computer keeps the answer.
        serveList(kAccountsRoute, Json::array({accountRow("a1", "Demir Yapı", "CR-0007", 5000)}));
        // Before the collection, then after it.
        server.on("GET", apiRoute(kBalanceRoute),
                  envelopeOk(Json{{"balance", 5000},
                                  {"balanceSide", "RECEIVABLE"},
                                  {"currencyCode", "TRY"},
                                  {"debitTotal", 5000},
                                  {"creditTotal", 0}}));
        server.on("GET", apiRoute(kMovementsRoute),
                  envelopeOk(Json{{"items", Json::array({invoiceMovement()})},
                                  {"pagination", {{"total", 1}, {"hasMore", false}}}}));
    }
    ~FlowFixture() { delete module.data(); }

    AccountModule *openAccounts()
    {
        module = showOnPage(new AccountModule(panel->core(), panel->finance(),
                                              *panel->core().moduleByKey(QStringLiteral("cari")), nullptr, services),
                            host.size());
        return module;
    }

    double accountsBalance() const
    {
        if (panel->core().accounts.get().empty())
            return -1;
        return panelReadNumber(jsonMember(panel->core().accounts.get().front(), "balance")).value_or(-1);
    }

    ScriptedFileChooser chooser;
    RecordingConfirmer replaceConfirmer; // asked before a file is replaced
    ScriptedDatePicker picker;
    QPointer<AccountModule> module;
    // What the workspace hands the accounts screen, with the file chooser and the confirmer of the test.
    AccountFinanceServices services = accountFinanceServices();
};

} // namespace

class TestAccountFinanceFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void collectionThenStatementPdf_data();
    void collectionThenStatementPdf();
    void workspaceHandsFinanceParts();
};

void TestAccountFinanceFlow::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestAccountFinanceFlow::collectionThenStatementPdf_data()
{
    QTest::addColumn<bool>("serverReachable");
    QTest::addColumn<int>("postsSeen");         // what reached the server
    QTest::addColumn<QString>("noticeMessage"); // the server's message, shown under the success title
    QTest::newRow("server answers") << true << 1 << QStringLiteral("Tahsilat 1.250,50 TL olarak işlendi.");
    QTest::newRow("server unreachable: kept in the outbox") << false << 0 << QString();
}

void TestAccountFinanceFlow::collectionThenStatementPdf()
{
    QFETCH(bool, serverReachable);
    QFETCH(int, postsSeen);
    QFETCH(QString, noticeMessage);
    FlowFixture f;
    awaitTask(f.panel->core().loadAccounts());
    QCOMPARE(f.accountsBalance(), 5000.0);
    f.openAccounts();

    // The row's "Bakiye ve Hareketler" opens the finance dialog on the account.
    f.module->table()->runRowMenuEntry(f.core().accounts.get().front(), QStringLiteral("Bakiye ve Hareketler"));
    QPointer<AccountFinanceDialog> finance = f.awaitDialog<AccountFinanceDialog>();
    QVERIFY(finance);
    QVERIFY(waitUntil([&] { return !finance->state().loading; }));
    QCOMPARE(f.readsOf(kBalanceRoute), 1);
    // The reads the dialog made are on this computer before the server goes away.
    const QueryMap firstPage{{QStringLiteral("limit"), QStringLiteral("20")},
                             {QStringLiteral("offset"), QStringLiteral("0")}};
    QVERIFY(waitUntil([&] { return f.storedAnswer(kMovementsRoute, firstPage) && f.storedAnswer(kBalanceRoute); }));

    // The last answer of a route stays: the figures after the collection replace the routes.
    f.server.clearRoutes();
    f.serveList(kAccountsRoute, Json::array({accountRow("a1", "Demir Yapı", "CR-0007", 3749.5)}));
    f.server.on("POST", apiRoute(kCollectionsRoute),
                envelopeOk(Json{{"id", "m2"}}, QStringLiteral("Tahsilat 1.250,50 TL olarak işlendi."), 201));
    f.server.on("GET", apiRoute(kBalanceRoute),
                envelopeOk(Json{{"balance", 3749.5},
                                {"balanceSide", "RECEIVABLE"},
                                {"currencyCode", "TRY"},
                                {"debitTotal", 5000},
                                {"creditTotal", 1250.5}}));
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", Json::array({collectionMovement(), invoiceMovement()})},
                                {"pagination", {{"total", 2}, {"hasMore", false}}}}));
    if (!serverReachable)
        f.goOffline();

    // "Tahsilat Al" opens the cash dialog over the finance dialog.
    finance->collectionButton()->click();
    QPointer<AccountCashMovementDialog> cash = f.awaitDialog<AccountCashMovementDialog>();
    QVERIFY(cash);
    cash->setDatePicker(&f.picker);
    f.picker.answer = QDate(2025, 3, 14);
    cash->dateButton()->click();
    QVERIFY(waitUntil([&] { return cash->paymentDate() == QDate(2025, 3, 14); }));
    QTest::keyClicks(cash->amountField()->lineEdit(), QStringLiteral("1250,5"));
    f.confirmer.answers = {true};
    const int financeReads = f.server.countTo("GET", apiRoute(kMovementsRoute));
    cash->saveButton()->click();

    QVERIFY(waitUntil([&] { return cash.isNull() || !cash->isVisible(); }, 10000));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().message,
             QStringLiteral("Demir Yapı için ₺1.250,50 tutarında tahsilat kaydedilecek. Bu işlem cari bakiyeyi ve "
                            "muhasebe kayıtlarını güncelleyecektir."));
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kCollectionsRoute));
    QCOMPARE(posts.size(), postsSeen);
    // Sent or kept, the body is the same: the picked day's UTC noon, and the request is keyed.
    const Json body = serverReachable ? posts.front().json() : f.firstOutboxBody();
    QCOMPARE(QString::fromStdString(body.dump()),
             QStringLiteral(R"({"amount":1250.5,"currencyCode":"TRY","currencyRate":1.0,"paymentMethod":"CASH",)"
                            R"("paymentDate":"2025-03-14T12:00:00.000Z"})"));
    if (serverReachable)
        QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());

    // The finance view reads again, and so does the accounts table: one balance on both.
    const bool reloaded =
        waitUntil([&] { return finance && !finance->state().loading && f.accountsBalance() == 3749.5; }, 10000);
    QVERIFY2(reloaded, qPrintable(QStringLiteral("reads %1, list %2, shown %3")
                                      .arg(f.readsOf(kBalanceRoute))
                                      .arg(f.accountsBalance())
                                      .arg(QString::fromStdString(finance ? finance->state().balance.dump() : ""))));
    QCOMPARE(panelReadNumber(jsonMember(finance->state().balance, "balance")).value_or(0), 3749.5);
    QCOMPARE(finance->state().items.size(), std::size_t(2));
    const auto success = std::find_if(f.notifier.notices.cbegin(), f.notifier.notices.cend(), [](const Notice &notice) {
        return notice.title == QLatin1String("Tahsilat Kaydedildi");
    });
    QVERIFY(success != f.notifier.notices.cend());
    if (serverReachable) {
        QVERIFY(f.server.countTo("GET", apiRoute(kMovementsRoute)) > financeReads);
        QCOMPARE(success->message, noticeMessage);
    } else {
        // The pending collection is shown as a movement, and is counted once.
        const std::vector<Json> &items = finance->state().items;
        const auto pendingAt = std::find_if(items.cbegin(), items.cend(), [](const Json &item) {
            return jsonMember(item, "_offlinePending").is_boolean() && jsonMember(item, "_offlinePending").get<bool>();
        });
        QVERIFY(pendingAt != items.cend());
        const Json &pending = *pendingAt;
        QCOMPARE(textAt(pending, "movementType"), QStringLiteral("COLLECTION"));
        QCOMPARE(panelReadNumber(jsonMember(pending, "baseCreditAmount")).value_or(0), 1250.5);
        // The table's row is the kept copy with the waiting collection laid over it.
        QVERIFY(jsonMember(f.panel->core().accounts.get().front(), "_offlinePending").get<bool>());
    }

    // The statement tab prepares the statement: the server's, or this computer's.
    f.server.on("GET", apiRoute(kStatementRoute),
                envelopeOk(Json{{"accountId", "a1"},
                                {"accountName", "Demir Yapı"},
                                {"currencyCode", "TRY"},
                                {"balance", 3749.5},
                                {"items", Json::array({collectionMovement(), invoiceMovement()})},
                                {"pagination", {{"total", 2}, {"hasMore", false}}}}));
    finance->tabChip(2)->click();
    QVERIFY(
        waitUntil([&] { return finance && !finance->state().statementLoading && !finance->state().statement.empty(); },
                  15000));
    QCOMPARE(f.readsOf(kStatementRoute), serverReachable ? 1 : 0);
    const QStringList lines =
        labelTexts(finance->body(), QStringLiteral("accountStatementText")).join(u'\n').split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("Korvane Cari Ekstre - Demir Yapı"));
    QVERIFY2(lines.contains(QStringLiteral("14.03.2025 | Tahsilat | -₺1.250,50")), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("Güncel Bakiye: ₺3.749,50"));

    // The PDF, saved where the chooser says; a name without ".pdf" gets it.
    QTemporaryDir dir;
    f.chooser.answer = dir.filePath(QStringLiteral("ekstre"));
    auto *pdfButton = finance->body()->findChild<QPushButton *>(QStringLiteral("accountStatementPdf"));
    QVERIFY(pdfButton);
    pdfButton->click();
    if (serverReachable)
        QVERIFY(saveTestPicture(finance, QStringLiteral("flow-statement-pdf-busy")));
    QVERIFY(waitUntil([&] { return finance && !finance->state().pdfBusy; }, 30000));
    QCOMPARE(f.chooser.asked.size(), 1);
    QCOMPARE(f.chooser.asked.front().suggestedName, QStringLiteral("Korvane_Cari_Ekstre_Demir_Yapı_2026-03-04.pdf"));
    const QString written = dir.filePath(QStringLiteral("ekstre.pdf"));
    QVERIFY(QFile::exists(written));
    QVERIFY(f.notifier.notices.back().title.startsWith(QStringLiteral("Ekstre PDF Kaydedildi")));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed: the file was written but not read back");
    QProcess reader;
    reader.start(pdfinfo, {written});
    QVERIFY(reader.waitForFinished(20000));
    QCOMPARE(reader.exitCode(), 0);
    const QString info = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(info.contains(QStringLiteral("Pages:           1")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Title:           Korvane Cari Hesap Ekstresi")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Author:          Korvane ERP")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // The screen and the PDF it wrote, beside the other pictures, to look at.
    const QString side = serverReachable ? QStringLiteral("online") : QStringLiteral("offline");
    QVERIFY(saveTestPicture(finance, QStringLiteral("flow-statement-") + side));
    const QString copy = QDir(testPictureFolder()).filePath(QStringLiteral("flow-%1.pdf").arg(side));
    QFile::remove(copy);
    QVERIFY(QFile::copy(written, copy));
}

// The accounts screen the workspace makes opens each account's finance with the cash movement
// dialog and the statement tab; nothing global carries them.
void TestAccountFinanceFlow::workspaceHandsFinanceParts()
{
    FlowFixture f;
    const auto table = panelModuleScreenTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [](const auto &screen) { return screen.first == QLatin1String("AccountModule"); });
    QVERIFY(row != table.end());
    const PanelModuleScreenContext context{*f.panel, *f.panel->core().moduleByKey(QStringLiteral("cari")),
                                           PanelFrameKind::professional};
    std::unique_ptr<QWidget> screen(row->second(context, &f.host));
    auto *accounts = qobject_cast<AccountModule *>(screen.get());
    QVERIFY(accounts);
    QVERIFY(accounts->financeServices().openCashMovement);
    QVERIFY(accounts->financeServices().loadStatement);
    QVERIFY(accounts->financeServices().statementView);
}

KORVANE_TEST_MAIN(TestAccountFinanceFlow)

} // namespace tst_accountfinanceflow
#include "tst_accountfinanceflow.moc"
