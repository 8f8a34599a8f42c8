// The audit log screen against the workspace controller and the local server: the query its
// filters send, Enter in the search only, the table's texts, loading, table and empty states
// while reads run, a failed read keeping the list, and the shell's registration.
#include "layouts/panelPage/modules/people/auditLogModule.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_auditlogmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Compared bare against the recorded request lines, and passed through apiRoute() where an answer
// is registered for it.
const QString kAudit = QStringLiteral("/companies/c1/audit");

// Each row covers a different case: e1 has a user with name and email, e2 a user with an email
// alone, e3 no user, a lower-case code and empty metadata. The table texts and the expected count
// of 3 depend on these rows, so a change here has to be carried into the tests.
const Json kEvents = Json::parse(R"([
  {"id":"e1","action":"BACKUP_RUN_REQUESTED","entityType":"BACKUP_RUN","userId":"u1",
   "user":{"displayName":"Ayşe Kaya","email":"ayse@ornek.com"},"createdAt":"2026-03-04T07:05:00Z",
   "metadata":{"mode":"REAL","destination":"LOCAL"}},
  {"id":"e2","action":"FINANCE_BANK_TRANSACTION_MATCHED","entityType":"FINANCE_BANK_TRANSACTION",
   "userId":"u2","user":{"email":"mali@ornek.com"},"createdAt":"2026-03-03T12:40:00Z",
   "metadata":{"accountId":"a9","amount":1250.5}},
  {"id":"e3","action":"branch_updated","entityType":"branch","createdAt":"2026-03-02T06:00:00Z","metadata":{}}
])");

// The controller's auditEvents is assigned a vector of rows, while the server answers with a JSON
// array. This turns the one into the other, so both ways of filling the list share kEvents.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// A destructor body runs before the members and the base are destroyed, so the client being waited
// for still exists. A test that a failed QVERIFY ends early passes through here as well.
struct Fixture : ModuleTestFixture
{
    Fixture() : ModuleTestFixture({QStringLiteral("audit.read")}) {}
    // A started read stores its answer in the offline cache: it ends first.
    ~Fixture() { waitForClientIdle(*api); }

    // With a tag, every answer is held until the test releases that tag, which lets a test look at
    // the screen in the middle of a read.
    void serveEvents(const Json &events, const QString &holdTag = {}) { serveList(kAudit, events, holdTag); }

    // Matching on the start of the line keeps the query in the result and leaves out whatever else
    // the client asked for. Arrival order is kept, so a test can compare the whole list and catch
    // a surplus read.
    QStringList auditRequests() const
    {
        QStringList lines;
        for (const QString &line : requestLines()) {
            if (line.startsWith(QStringLiteral("GET ") + kAudit))
                lines.append(line);
        }
        return lines;
    }
};

// Finds the column by its key instead of its position, so moving columns does not break the texts
// expected here. An unknown key gives a marker naming it, which fails the comparison legibly
// instead of passing for an empty cell.
QString cell(const SmartDataTable *table, int row, const QString &key)
{
    const SmartTableModel *model = table->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, SmartTableModel::ColumnKeyRole).toString() == key)
            return model->index(row, column).data(Qt::DisplayRole).toString();
    }
    return QStringLiteral("<no column %1>").arg(key);
}

// The key goes to the inner line edit, since that is the widget that handles Return, not the field
// wrapped around it.
void pressEnter(PanelTextField *field)
{
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

} // namespace

// Every test builds its own Fixture, so rows, answers and recorded requests do not carry over from
// one to the next. The time zone set in initTestCase() is what they share.
class TestAuditLogModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filtersSentTrimmed_data();
    void filtersSentTrimmed();
    void enterOnlyInSearch();
    void headerAndFields();
    void tableTexts();
    void statesWhileReading();
    void failedReadKeepsTheList();
    void emptyWithoutEvents();
    void shellShowsTheScreen();
    void screenshots();
};

void TestAuditLogModule::initTestCase()
{
    // The table shows event times in local time; the texts are written for Istanbul (UTC+3).
    test::useTimeZone("Europe/Istanbul");
}

void TestAuditLogModule::filtersSentTrimmed_data()
{
    QTest::addColumn<QStringList>("typed"); // search, action, entity type, from, to
    QTest::addColumn<QString>("query");
    // Paging is sent even without filters, and an empty filter is left out altogether instead of
    // going as "q=".
    QTest::newRow("nothing typed") << QStringList{"", "", "", "", ""} << QStringLiteral("limit=100&offset=0");
    QTest::newRow("blank search left out")
        << QStringList{"   ", "", "", "", ""} << QStringLiteral("limit=100&offset=0");
    QTest::newRow("search trimmed") << QStringList{"  yedek ", "", "", "", ""}
                                    << QStringLiteral("limit=100&offset=0&q=yedek");
    // The query is compared as one string, so the order of the parameters counts as well as their
    // values. The spaces around the action and both dates must be gone: "2026-08-01 " goes as
    // from=2026-08-01.
    QTest::newRow("every field, in order")
        << QStringList{"banka", " BACKUP_RUN_REQUESTED ", "BACKUP_RUN", "2026-08-01 ", " 2026-08-31"}
        << QStringLiteral("limit=100&offset=0&q=banka&action=BACKUP_RUN_REQUESTED&entityType=BACKUP_RUN"
                          "&from=2026-08-01&to=2026-08-31");
    // The dates go as typed: the client neither checks nor converts them.
    QTest::newRow("dates unchecked") << QStringList{"", "", "", "01.08.2026", "dün"}
                                     << QStringLiteral("limit=100&offset=0&from=01.08.2026&to=d%C3%BCn");
}

void TestAuditLogModule::filtersSentTrimmed()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, query);
    Fixture f;
    f.serveEvents(kEvents);
    // The screen is a child of the host but lives on the stack. Declared after the fixture, it is
    // destroyed first and takes itself out of the host, which would otherwise delete it a second
    // time.
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.searchField()->setText(typed[0]);
    screen.actionField()->setText(typed[1]);
    screen.entityTypeField()->setText(typed[2]);
    screen.fromField()->setText(typed[3]);
    screen.toField()->setText(typed[4]);
    screen.filterButton()->click();
    // The list starts empty, so three events mean that the answer has arrived and the request is
    // on record.
    QVERIFY(waitUntil([&] { return f.people().auditEvents.get().size() == 3; }));
    // Comparing with a list of one also shows that building the screen and filling its fields sent
    // no read of their own.
    QCOMPARE(f.auditRequests(), QStringList{QStringLiteral("GET ") + kAudit + u'?' + query});
}

void TestAuditLogModule::enterOnlyInSearch()
{
    Fixture f;
    f.serveEvents(kEvents);
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.actionField()->setText(QStringLiteral("X"));
    for (PanelTextField *field : {screen.actionField(), screen.entityTypeField(), screen.fromField(), screen.toField()})
        pressEnter(field);
    // That nothing was sent can be judged only once the client is idle; a request still on its way
    // would be missed.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.auditRequests().isEmpty());
    // Enter in the search reads with every filter as it stands.
    pressEnter(screen.searchField());
    QVERIFY(waitUntil([&] { return f.auditRequests().size() == 1; }));
    QCOMPARE(f.auditRequests().front(),
             QStringLiteral("GET ") + kAudit + QStringLiteral("?limit=100&offset=0&action=X"));
}

void TestAuditLogModule::headerAndFields()
{
    Fixture f;
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    QStringList texts;
    for (const QLabel *label : screen.header()->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("İşlem Geçmişi")), qPrintable(texts.join(u'|')));
    QCOMPARE(screen.refreshButton()->toolTip(), QStringLiteral("Yenile"));
    QCOMPARE(screen.filterButton()->text(), QStringLiteral("Filtrele"));
    // The first text is the field's label, the second the placeholder of its line edit.
    const QList<QPair<PanelTextField *, QStringList>> fields = {
        {screen.searchField(), {"Geçmişte Ara", "İşlem, kayıt veya metadata"}},
        {screen.actionField(), {"İşlem Kodu", "Opsiyonel teknik filtre"}},
        {screen.entityTypeField(), {"Kayıt Türü", "Opsiyonel teknik filtre"}},
        {screen.fromField(), {"Başlangıç", "2026-08-01"}},
        {screen.toField(), {"Bitiş", "2026-08-31"}},
    };
    for (const auto &[field, expected] : fields) {
        QCOMPARE(field->options().label, expected[0]);
        QCOMPARE(field->lineEdit()->placeholderText(), expected[1]);
    }
}

void TestAuditLogModule::tableTexts()
{
    Fixture f;
    // Filled before the screen is built and without a server read, so the screen must pick up rows
    // that are already there.
    f.people().auditEvents.assign(listOf(kEvents));
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    QCOMPARE(screen.content(), AuditLogContent::Table);
    SmartDataTable *table = screen.table();
    // The screen itself is never shown here, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the table would appear along with the screen.
    QVERIFY(table->isVisibleTo(&screen));
    QCOMPARE(table->tableKey(), QStringLiteral("audit_events"));
    QCOMPARE(table->model()->rowCount(), 3);
    // Rows keep the server's order.
    QCOMPARE(cell(table, 0, "action"), QStringLiteral("Yedekleme çalıştırıldı"));
    QCOMPARE(cell(table, 0, "entity"), QStringLiteral("Yedekleme Çalışması"));
    QCOMPARE(cell(table, 0, "user"), QStringLiteral("Ayşe Kaya • ayse@ornek.com"));
    // 07:05 UTC in the event is 10:05 in Istanbul.
    QCOMPARE(cell(table, 0, "date"), QStringLiteral("04.03.2026 10:05"));
    QCOMPARE(cell(table, 0, "metadata"), QStringLiteral("Çalışma Türü: Gerçek Yedek • Hedef: Korvane Sunucusu"));
    // Without a display name the email stands alone, with no separator before it.
    QCOMPARE(cell(table, 1, "user"), QStringLiteral("mali@ornek.com"));
    // The amount 1250.5 is written the Turkish way: a point for thousands, a comma and two
    // decimals.
    QCOMPARE(cell(table, 1, "metadata"), QStringLiteral("Cari No: a9 • Tutar: ₺1.250,50"));
    // A new server code reads as words; no user at all is the system itself.
    QCOMPARE(cell(table, 2, "action"), QStringLiteral("Branch Updated"));
    QCOMPARE(cell(table, 2, "entity"), QStringLiteral("Branch"));
    QCOMPARE(cell(table, 2, "user"), QStringLiteral("Sistem işlemi"));
    QCOMPARE(cell(table, 2, "metadata"), QString());
    // No row opens and no row action beyond copying.
    QCOMPARE(table->rowMenuEntries(kEvents[0]), QStringList{QStringLiteral("__copy")});
}

void TestAuditLogModule::statesWhileReading()
{
    Fixture f;
    f.serveEvents(kEvents, QStringLiteral("audit"));
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    QCOMPARE(screen.content(), AuditLogContent::Empty);

    // A first read over nothing shows the loading state.
    screen.refresh();
    // Once the server holds the request, the read is certainly under way and cannot finish, so the
    // checks up to the release do not race the answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("audit")) == 1; }));
    QCOMPARE(screen.content(), AuditLogContent::Loading);
    QVERIFY(screen.loadingState()->isVisibleTo(&screen));
    QVERIFY(!screen.table()->isVisibleTo(&screen));
    QVERIFY(!screen.refreshButton()->isEnabled());
    f.server.release(QStringLiteral("audit"));
    QVERIFY(waitUntil([&] { return screen.content() == AuditLogContent::Table; }));
    QVERIFY(screen.refreshButton()->isEnabled());

    // A reload over shown events keeps the table; only the refresh icon waits.
    screen.refreshButton()->click();
    // The route keeps its hold tag after a release, so the second read is held in the same way.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("audit")) == 1; }));
    QCOMPARE(screen.content(), AuditLogContent::Table);
    QVERIFY(screen.table()->isVisibleTo(&screen));
    QVERIFY(!screen.loadingState()->isVisibleTo(&screen));
    QVERIFY(!screen.refreshButton()->isEnabled());
    QVERIFY(screen.filterButton()->isEnabled());
    f.server.release(QStringLiteral("audit"));
    // The table stays up during a reload, so content() cannot tell when it ends; the loading flag
    // can.
    QVERIFY(waitUntil([&] { return !f.people().auditLoading.get(); }));
    QVERIFY(screen.refreshButton()->isEnabled());
}

void TestAuditLogModule::failedReadKeepsTheList()
{
    Fixture f;
    // Registered directly because serveList() wraps its rows in a successful answer.
    f.server.on("GET", apiRoute(kAudit),
                envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetkiniz yok.")));
    f.people().auditEvents.assign(listOf(kEvents));
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.filterButton()->click();
    // A refused read leaves list and content as they were, so the notice is the sign to wait for.
    // The loading flag is then checked without another wait: it must be off by that time.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
    QVERIFY(!f.people().auditLoading.get());
    QCOMPARE(f.people().auditEvents.get().size(), std::size_t(3));
    QCOMPARE(screen.content(), AuditLogContent::Table);
    QVERIFY(screen.refreshButton()->isEnabled());
}

void TestAuditLogModule::emptyWithoutEvents()
{
    Fixture f;
    f.serveEvents(Json::array());
    // Starting with rows makes the emptiness below a result of the read. From an empty list the
    // wait could succeed before the click had any effect.
    f.people().auditEvents.assign(listOf(kEvents));
    AuditLogModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.searchField()->setText(QStringLiteral("olmayan"));
    screen.filterButton()->click();
    QVERIFY(waitUntil([&] { return f.people().auditEvents.get().empty() && !f.people().auditLoading.get(); }));
    QCOMPARE(screen.content(), AuditLogContent::Empty);
    QVERIFY(screen.emptyState()->isVisibleTo(&screen));
    QVERIFY(!screen.table()->isVisibleTo(&screen));
    QStringList texts;
    for (const QLabel *label : screen.emptyState()->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("İşlem geçmişi bulunamadı")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Seçilen filtrelerde denetim kaydı bulunmuyor.")),
             qPrintable(texts.join(u'|')));
}

void TestAuditLogModule::shellShowsTheScreen()
{
    Fixture f;
    // The screen is built by the registered factory, checked for its class and deleted again
    // without being shown.
    QVERIFY(f.switchShows<AuditLogModule>(QStringLiteral("log")));
}

void TestAuditLogModule::screenshots()
{
    Fixture f;
    f.people().auditEvents.assign(listOf(kEvents));
    auto *screen = f.openModule<AuditLogModule>(QStringLiteral("log"), QSize(1180, 800));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("audit"), QSize(620, 900)));
    screen->searchField()->setText(QStringLiteral("olmayan"));
    // Emptied by hand with no read involved; the open screen has to follow the controller's list
    // by itself.
    f.people().auditEvents.assign({});
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("audit-empty")));
    // The list is still empty here, which is what brings up the loading state; over rows the table
    // would stay.
    f.people().auditLoading.set(true);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("audit-loading")));
    // No read is running that would turn the flag off, so the test does it.
    f.people().auditLoading.set(false);
}

KORVANE_TEST_MAIN(TestAuditLogModule)

} // namespace tst_auditlogmodule
#include "tst_auditlogmodule.moc"
