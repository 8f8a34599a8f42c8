// The support screen, its two dialogs and the ticket operations against the local server: with
// and without a company, the list's paging and its failure, the filter and the reload without it
// when a detail closes, the create check and body, the detail's title, thread, reply and closing,
// a create retried after a lost answer with its first keys, the refusal while offline, the
// shell reaching the screen, and pictures of the list and both dialogs.
#include "layouts/panelPage/modules/people/supportTicketDialogs.h"
#include "layouts/panelPage/modules/people/supportTicketModule.h"

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_supportticketmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Base path for every route here. The detail, messages and close routes append to it, such as
// "/t1/close". The server calls take it through apiRoute, while bodiesTo gets the bare path.
const QString kTickets = QStringLiteral("/support/tickets");

// Turns a JSON array text into the vector form that the ticket store's assign takes.
std::vector<Json> listOf(const char *text)
{
    // The array needs a name because both iterators must come from the same living object.
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Tests pick these rows by index, so their order matters: kRows[0] is the open t1 and kRows[2] the
// closed t3. The second row differs on purpose from its neighbours: its messageCount is the text
// "4", and it has updatedAt but no lastMessageAt, which cards() relies on.
const std::vector<Json> kRows = listOf(R"([
  {"id":"t1","ticketNo":"DST-101","status":"OPEN","priority":"URGENT","subject":"E-fatura gönderilemiyor",
   "category":"E_DOCUMENT","messageCount":2,"lastMessageAt":"2026-03-04T09:15:00Z"},
  {"id":"t2","ticketNo":"DST-099","status":"ANSWERED","priority":"NORMAL","subject":"Kullanıcı ekleme",
   "category":"ACCOUNT","messageCount":"4","updatedAt":"2026-03-02T14:00:00Z"},
  {"id":"t3","ticketNo":"DST-090","status":"CLOSED","priority":"LOW","subject":"Abonelik yenileme",
   "category":"BILLING","messageCount":3,"lastMessageAt":"2026-02-20T08:00:00Z"}])");

// Builds a detail answer with a three-message thread and the given status. The last message has no
// senderKind, so the thread test also covers a sender that is not stated.
Json detailOf(const char *status)
{
    Json detail =
        Json::parse(R"({"ticket":{"ticketNo":"DST-101","subject":"E-fatura gönderilemiyor","category":"E_DOCUMENT",
      "priority":"URGENT"},"messages":[
      {"senderKind":"USER","body":"Faturalar kuyrukta bekliyor.","createdAt":"2026-03-04T08:00:00Z"},
      {"senderKind":"ADMIN","body":"Entegratör bağlantınızı kontrol ediyoruz.","createdAt":"2026-03-04T09:15:00Z"},
      {"body":"Teşekkürler.","createdAt":"2026-03-04T09:20:00Z"}]})");
    detail["ticket"]["status"] = status;
    return detail;
}

// Starts each test with the three rows both in the store and behind the list route. The screen can
// therefore show cards before any list request, and a test can count requests from zero.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(bool company = true)
    {
        // An empty object stands for having no company. It is set before any screen is made, so
        // the screen and its dialogs see it from the start.
        if (!company)
            panel->core().currentCompany.set(Json::object());
        // This answer has no pagination part, so a reload reads one page and stops.
        server.on("GET", apiRoute(kTickets), envelopeOk(Json{{"items", kRows}}));
        panel->people().supportTickets.assign(kRows);
    }
    // Runs before the base class's members are destroyed, so requests still under way, such as the
    // list reload after a dialog closes, end while the server and the panel still exist.
    ~Fixture() { waitForClientIdle(*api); }

    SupportTicketModule *screen() { return showOnPage(new SupportTicketModule(panel->core(), panel->people())); }
    // Returns the raw query of each list request in the order of the server's record, so front()
    // is the first page asked for and back() the latest.
    QStringList ticketQueries() const
    {
        QStringList all;
        for (const RecordedRequest &request : server.requestsTo("GET", apiRoute(kTickets)))
            all.append(QString::fromLatin1(request.rawQuery));
        return all;
    }
};

// What the labels named `name` under `root` say once the widgets just made are shown.
QStringList shownTexts(const QWidget *root, const QString &name)
{
    QApplication::processEvents();
    return labelTexts(root, name);
}

// Counts a dialog as closed when it is hidden or already deleted. The QPointer turns null on
// deletion, which is why it is tested before isVisible() is called. It is taken by reference, so
// the wait looks at the caller's own pointer.
template <typename Dialog>
bool closes(const QPointer<Dialog> &dialog)
{
    return waitUntil([&] { return !dialog || !dialog->isVisible(); });
}

// Writes each notice as its type number, a bar and its title. Comparing the whole list also
// catches an extra or repeated notice, which looking at the first one alone would miss.
QStringList noticeLine(const QList<Notice> &notices)
{
    QStringList lines;
    for (const Notice &notice : notices)
        lines.append(QString::number(int(notice.type)) + u'|' + notice.title);
    return lines;
}

} // namespace

// Each test function builds its own Fixture, so scripted answers, notices and the store do not
// carry over from one to the next. A slot ending in _data supplies the rows for the slot of the
// same name, and that slot runs once per row.
class TestSupportTicketModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed zone keeps the expected times the same on every machine: 14:00 UTC in the second row
    // must read 17:00 on its card.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    // Qt Test calls this after every test function and data row, including one that returned early
    // on a failed check and left its dialog open.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void paging_data();
    void paging();
    void failingPageKeepsTheList();
    void filterAndDetailReload();
    void cards();
    void createChecks_data();
    void createChecks();
    void createLimitsAndCounters_data();
    void createLimitsAndCounters();
    void createBody_data();
    void createBody();
    void createRetriedAfterLostAnswerOpensOnce();
    void detailFailure();
    void detailThreadReplyAndClose();
    void failedReplyKeepsTheText();
    void closedTicketTakesNoReply();
    void closingRunsOnce();
    void changesRefusedOffline();
    void reachedAsANewUser();
    void screenshots();
};

// The first page promises more at offset 100 in every row, so the second page decides whether
// reading goes on. The requests column serves as the ticket count too, because each page holds one
// ticket.
void TestSupportTicketModule::paging_data()
{
    QTest::addColumn<QString>("second"); // the pagination of every page after the first
    QTest::addColumn<int>("requests");
    // "grow" is a marker that paging() looks for, not JSON. The other rows hold the pagination
    // object itself.
    QTest::newRow("growing offsets stop at the cap") << "grow" << 100;
    QTest::newRow("hasMore false") << R"({"hasMore":false,"nextOffset":200})" << 2;
    QTest::newRow("hasMore as text is not true") << R"({"hasMore":"true","nextOffset":200})" << 2;
    // An offset that does not move forward must end the reading, otherwise the same page would be
    // asked for again and again. The next row checks the same for a step back from 100 to 50.
    QTest::newRow("same offset again") << R"({"hasMore":true,"nextOffset":100})" << 2;
    QTest::newRow("smaller offset") << R"({"hasMore":true,"nextOffset":50})" << 2;
    QTest::newRow("missing offset") << R"({"hasMore":true})" << 2;
    QTest::newRow("offset not an integer") << R"({"hasMore":true,"nextOffset":"2x"})" << 2;
}

// Runs the load directly on the store, without a screen, and checks the number of requests, the
// tickets kept and the offsets asked for.
void TestSupportTicketModule::paging()
{
    QFETCH(QString, second);
    QFETCH(int, requests);
    Fixture f;
    // Drops the fixture's own list answer, so the pages scripted below are the ones served.
    f.server.clearRoutes();
    // Names the ticket after its offset, such as t100, so ids differ between pages and the store's
    // size equals the number of pages read.
    auto pageAt = [](int offset, Json pagination) {
        return envelopeOk(Json{{"items", Json::array({Json{{"id", "t" + std::to_string(offset)}}})},
                               {"pagination", std::move(pagination)}});
    };
    f.server.on("GET", apiRoute(kTickets), pageAt(0, Json{{"hasMore", true}, {"nextOffset", 100}}));
    if (second == u"grow") {
        // Together with the first page this scripts 102 pages, the last at offset 10100. That is
        // more than the 100 expected, so the stop has to come from the loader and not from a
        // shortage of answers.
        for (int i = 1; i <= 101; ++i)
            f.server.on("GET", apiRoute(kTickets),
                        pageAt(i * 100, Json{{"hasMore", true}, {"nextOffset", (i + 1) * 100}}));
    } else {
        f.server.on("GET", apiRoute(kTickets), pageAt(100, Json::parse(second.toStdString())));
    }
    awaitTask(f.people().loadSupportTickets());
    QCOMPARE(f.server.countTo("GET", apiRoute(kTickets)), requests);
    QCOMPARE(int(f.people().supportTickets.get().size()), requests);
    QCOMPARE(f.ticketQueries().front(), QStringLiteral("limit=100&offset=0"));
    // The last offset follows from the count: 100 requests end at offset 9900, and 2 requests end
    // at 100.
    QCOMPARE(f.ticketQueries().back(), QStringLiteral("limit=100&offset=%1").arg((requests - 1) * 100));
    // The loading flag must drop however the reading ended, whether at the cap or on a pagination
    // that cannot be followed.
    QVERIFY(!f.people().supportLoading.get());
}

// Scripts two good pages and then an error, and starts the load from the refresh button so that
// the store, the cards and the notice are checked together.
void TestSupportTicketModule::failingPageKeepsTheList()
{
    Fixture f;
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(kTickets),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "n1"}}})},
                                {"pagination", Json{{"hasMore", true}, {"nextOffset", 100}}}}));
    f.server.on("GET", apiRoute(kTickets),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "n2"}}})},
                                {"pagination", Json{{"hasMore", true}, {"nextOffset", 200}}}}));
    f.server.on("GET", apiRoute(kTickets), envelopeFail(400, "TICKETS_UNAVAILABLE", "Talepler okunamadı."));
    SupportTicketModule *screen = f.screen();
    namedPart<QToolButton>(screen, QStringLiteral("supportRefresh"))->click();
    // Waits for both the notice and the end of loading, since seeing just one of them could catch
    // the load halfway.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !f.people().supportLoading.get(); }));
    QCOMPARE(f.server.countTo("GET", apiRoute(kTickets)), 3);
    // The pages read before the failure stay, each ticket once, and the warning says the list is cut.
    QCOMPARE_JSON(Json(f.people().supportTickets.get()), Json::parse(R"([{"id":"n1"},{"id":"n2"}])"));
    // The fixture began with three cards, so two cards show that the screen was rebuilt from the
    // pages just read.
    QCOMPARE(int(screen->cardsOf<SupportTicketCard>().size()), 2);
    QCOMPARE(noticeLine(f.notifier.notices),
             QStringList{QStringLiteral("%1|Destek Talepleri").arg(int(NoticeType::Warning))});
}

// Follows the status filter through three steps: choosing it sends nothing, the button sends it,
// and closing a detail reloads the list without it.
void TestSupportTicketModule::filterAndDetailReload()
{
    Fixture f;
    f.server.on("GET", apiRoute(kTickets + QStringLiteral("/t3")), envelopeOk(detailOf("CLOSED")));
    SupportTicketModule *screen = f.screen();
    QComboBox *filter = namedCombo(screen, QStringLiteral("supportStatusFilter"));
    filter->setCurrentIndex(filter->findData(QStringLiteral("CLOSED")));
    // Changing the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    Q_EMIT filter->activated(filter->currentIndex());
    // Lets any request already started reach the server first. Without this wait, the zero below
    // could be read too early and prove nothing.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", apiRoute(kTickets)), 0); // choosing only holds the filter
    namedPart<QPushButton>(screen, QStringLiteral("supportFilterButton"))->click();
    QVERIFY(waitUntil([&] { return f.server.countTo("GET", apiRoute(kTickets)) == 1; }));
    QCOMPARE(f.ticketQueries().back(), QStringLiteral("limit=100&offset=0&status=CLOSED"));
    // The filtered load has to be over here, so that the second list request counted below belongs
    // to the closing of the dialog.
    QVERIFY(waitUntil([&] { return !f.people().supportLoading.get(); }));

    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[2]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    dialog->dismissButton()->click();
    QVERIFY(closes(dialog));
    QVERIFY(waitUntil([&] { return f.server.countTo("GET", apiRoute(kTickets)) == 2; }));
    QCOMPARE(f.ticketQueries().back(), QStringLiteral("limit=100&offset=0"));
    // The combo box still shows CLOSED although the reload left the status out: the reload does
    // not reset the user's choice.
    QCOMPARE(filter->currentData().toString(), QStringLiteral("CLOSED"));
}

// Checks the cards made from the prefilled rows, in row order. Only the URGENT ticket gets a
// highlighted badge; NORMAL and LOW get none.
void TestSupportTicketModule::cards()
{
    Fixture f;
    SupportTicketModule *screen = f.screen();
    const std::vector<SupportTicketCard *> cards = screen->cardsOf<SupportTicketCard>();
    QCOMPARE(int(cards.size()), 3);
    QCOMPARE(labelTexts(cards[0], QStringLiteral("supportBadgeHighlighted")), QStringList{QStringLiteral("Acil")});
    QCOMPARE(labelTexts(cards[1], QStringLiteral("supportBadgeHighlighted")), QStringList{});
    QCOMPARE(labelTexts(cards[2], QStringLiteral("supportBadgeHighlighted")), QStringList{});
    // This row covers two fallbacks at once: the count given as text "4" is shown as 4, and
    // updatedAt is used because lastMessageAt is absent. 14:00 UTC becomes 17:00 local time.
    QCOMPARE(labelTexts(cards[1], QStringLiteral("supportTicketMeta")),
             QStringList{QStringLiteral("Hesap • 4 mesaj • 02.03.2026 17:00")});
    // The count label is searched for from the page content rather than from the screen widget.
    QCOMPARE(labelTexts(f.pageContent(), QStringLiteral("supportCount")), QStringList{QStringLiteral("3 talep")});
}

// The subject is measured after trimming: "  ab " counts as two characters and is refused, while
// "abc" is just long enough. A message made only of blanks counts as missing.
void TestSupportTicketModule::createChecks_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sent");
    QTest::newRow("subject of two") << "  ab "
                                    << "Merhaba" << false;
    QTest::newRow("blank message") << "Fatura sorunu"
                                   << "   " << false;
    QTest::newRow("subject of three") << "abc"
                                      << "Merhaba" << true;
}

// Presses save in the create dialog and then takes one of two paths. Refused input must give a
// warning, send nothing and leave the dialog open; accepted input must close it.
void TestSupportTicketModule::createChecks()
{
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(bool, sent);
    Fixture f;
    f.server.on("POST", apiRoute(kTickets), envelopeOk(Json{{"id", "t9"}}));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketCreateDialog> dialog = screen->openCreate();
    namedField(dialog, "supportCreateSubject")->setText(subject);
    namedField(dialog, "supportCreateMessage")->setText(message);
    dialog->saveButton()->click();
    if (!sent) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Eksik Bilgi"));
        QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Konu ve mesaj alanlarını doldurun."));
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
        // The client has to be idle before the check for no changes, or a request on its way would
        // go unnoticed.
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        QVERIFY(dialog->isVisible());
        return;
    }
    QVERIFY(closes(dialog));
    // The list is read again before the notice, then once more under the screen's filter.
    QCOMPARE(noticeLine(f.notifier.notices),
             QStringList{QStringLiteral("%1|Destek Talebi Oluşturuldu").arg(int(NoticeType::Warning))});
    // Only a lower bound is checked, because the second read may not have reached the server yet
    // when the dialog closes.
    QVERIFY(f.server.countTo("GET", apiRoute(kTickets)) >= 1);
}

// The pasted and kept columns are character counts. The limits are 5000 for the message and 220
// for the subject, and the counter reads used/limit.
void TestSupportTicketModule::createLimitsAndCounters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("counter");
    QTest::newRow("message within the limit") << "supportCreateMessage" << 12 << 12 << "12/5000";
    QTest::newRow("message of 6,000 pasted") << "supportCreateMessage" << 6000 << 5000 << "5000/5000";
    QTest::newRow("subject of 300 pasted") << "supportCreateSubject" << 300 << 220 << "220/220";
}

// A paste longer than the limit is cut to it, and the counter under the field says how much is used.
void TestSupportTicketModule::createLimitsAndCounters()
{
    QFETCH(QString, field);
    QFETCH(int, pasted);
    QFETCH(int, kept);
    QFETCH(QString, counter);
    Fixture f;
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketCreateDialog> dialog = screen->openCreate();
    auto *input = dialog->findChild<PanelTextField *>(field);
    QVERIFY(input);
    // The counter label is found by the field's own name with "Counter" added, so renaming one
    // without the other breaks this lookup.
    auto *shown = dialog->findChild<QLabel *>(field + QStringLiteral("Counter"));
    QVERIFY(shown);
    QCOMPARE(shown->text(), QStringLiteral("0/%1").arg(field.endsWith(u"Message") ? 5000 : 220));
    const QString text(pasted, u'a');
    // The text goes in through the inner editor's insert, which is closer to a paste than setting
    // the field's text. The message field has a multi-line editor; for the subject textEdit()
    // gives null, and the line edit is used.
    if (QPlainTextEdit *edit = input->textEdit())
        edit->insertPlainText(text);
    else
        input->lineEdit()->insert(text);
    QCOMPARE(input->text().size(), kept);
    QCOMPARE(shown->text(), counter);
}

// The two bodies differ only in companyId, which is absent, not empty, when there is no company.
void TestSupportTicketModule::createBody_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("body");
    QTest::newRow("without a company")
        << false << R"({"subject":"Yedekleme","category":"TECHNICAL","priority":"HIGH","message":"Yedek alınamıyor."})";
    QTest::newRow("with a company")
        << true
        << R"({"subject":"Yedekleme","category":"TECHNICAL","priority":"HIGH","message":"Yedek alınamıyor.","companyId":"c1"})";
}

// Fills the dialog with non-default choices and compares the exact body sent, with and without a
// company.
void TestSupportTicketModule::createBody()
{
    QFETCH(bool, company);
    QFETCH(QString, body);
    Fixture f(company);
    f.server.on("POST", apiRoute(kTickets), envelopeOk(Json{{"id", "t9"}}));
    SupportTicketModule *screen = f.screen();
    // The list is shown without a company as well, so three cards are expected in both rows.
    QCOMPARE(int(screen->cardsOf<SupportTicketCard>().size()), 3);
    QPointer<SupportTicketCreateDialog> dialog = screen->openCreate();
    // The dialog has its company label only when a company is set.
    QCOMPARE((dialog->findChild<QLabel *>(QStringLiteral("supportCreateCompany")) != nullptr), company);
    QCOMPARE(namedCombo(dialog, "supportCreateCategory")->currentData().toString(), QStringLiteral("GENERAL"));
    QCOMPARE(namedCombo(dialog, "supportCreatePriority")->currentData().toString(), QStringLiteral("NORMAL"));
    // The blanks around the subject, and those after the message further down, must not appear in
    // the body sent.
    namedField(dialog, "supportCreateSubject")->setText(QStringLiteral(" Yedekleme "));
    namedCombo(dialog, "supportCreateCategory")
        ->setCurrentIndex(namedCombo(dialog, "supportCreateCategory")->findData(QStringLiteral("TECHNICAL")));
    namedCombo(dialog, "supportCreatePriority")
        ->setCurrentIndex(namedCombo(dialog, "supportCreatePriority")->findData(QStringLiteral("HIGH")));
    namedField(dialog, "supportCreateMessage")->setText(QStringLiteral("Yedek alınamıyor.  "));
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    // Parsing and dumping the expected text gives it the library's compact form. Comparing with a
    // one-element list also proves that only one create was sent.
    QCOMPARE(f.bodiesTo(kTickets), QStringList{QString::fromStdString(Json::parse(body.toStdString()).dump())});
}

// The first create reaches the server, but its answer comes too late. The user sees a failure,
// presses save again, and the second request must carry the same key as the first.
void TestSupportTicketModule::createRetriedAfterLostAnswerOpensOnce()
{
    Fixture f;
    // The client gives up after 400 ms while the first answer is held back for 1500 ms, so the
    // server has recorded a request that the client takes as failed.
    f.api->setDefaultTimeoutMs(400);
    ScriptedAnswer late = envelopeOk(Json{{"id", "t9"}});
    late.delayMs = 1500;
    f.server.on("POST", apiRoute(kTickets), late);
    f.server.on("POST", apiRoute(kTickets), envelopeOk(Json{{"id", "t9"}}));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketCreateDialog> dialog = screen->openCreate();
    namedField(dialog, "supportCreateSubject")->setText(QStringLiteral("Yedekleme"));
    namedField(dialog, "supportCreateMessage")->setText(QStringLiteral("Yedek alınamıyor."));
    dialog->saveButton()->click();
    // Waiting for saving() to end matters because the same button is pressed again below.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Destek Talebi Oluşturulamadı"));
    QVERIFY(dialog->isVisible());
    // The connection is seen again (a read gets through) before the user presses once more.
    awaitTask(f.people().loadSupportTickets());
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kTickets));
    QCOMPARE(posts.size(), 2);
    // An equal Idempotency-Key is what lets a server recognise the second request as a repeat of
    // the first and not open another ticket.
    QCOMPARE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
}

// A detail that cannot be read leaves the dialog with its general title and a failure text in
// place of the thread, along with one warning. Loading must end on failure too, or the wait below
// would run out.
void TestSupportTicketModule::detailFailure()
{
    Fixture f;
    f.server.on("GET", apiRoute(kTickets + QStringLiteral("/t1")), envelopeFail(404, "NOT_FOUND", "Talep bulunamadı."));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[0]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Destek Talebi"));
    QCOMPARE(shownTexts(dialog->content(), QStringLiteral("supportDetailFailed")),
             QStringList{QStringLiteral("Talep yüklenemedi.")});
    QCOMPARE(noticeLine(f.notifier.notices),
             QStringList{QStringLiteral("%1|Destek Talebi").arg(int(NoticeType::Warning))});
}

// Goes through the life of one ticket in a single dialog: load, reply, a closing that is declined,
// and a closing that is confirmed. Each step needs the state left by the one before.
void TestSupportTicketModule::detailThreadReplyAndClose()
{
    Fixture f;
    const QString path = kTickets + QStringLiteral("/t1");
    f.server.on("GET", apiRoute(path), envelopeOk(detailOf("WAITING")));
    Json replied = detailOf("ANSWERED");
    // The answer to a reply carries the whole detail, now with four messages. The detail route
    // still gives three, so seeing four proves that the dialog took over the reply's answer.
    replied["messages"].push_back(Json{{"senderKind", "USER"}, {"body", "Hâlâ bekliyor."}});
    f.server.on("POST", apiRoute(path + QStringLiteral("/messages")), envelopeOk(replied));
    f.server.on("POST", apiRoute(path + QStringLiteral("/close")), envelopeOk(detailOf("CLOSED")));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[0]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("DST-101 • E-fatura gönderilemiyor"));
    // The third message has no senderKind and is labelled as the user's own. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(shownTexts(dialog->content(), QStringLiteral("supportBubbleLabel")),
             (QStringList{"Siz", "Korvane Destek", "Siz"}));
    QCOMPARE(int(dialog->content()->findChildren<QWidget *>(QStringLiteral("supportBubbleSupport")).size()), 1);

    dialog->replyField()->setText(QStringLiteral("  Hâlâ bekliyor. "));
    dialog->sendButton()->click();
    // detail() can be empty, so it is tested before its messages are counted.
    QVERIFY(waitUntil([&] { return dialog->detail() && dialog->detail()->at("messages").size() == 4; }));
    // ANSWERED does not end the conversation: the reply field is still there, and it is empty
    // after a successful send.
    QVERIFY(dialog->replyField());
    QCOMPARE(dialog->replyField()->text(), QString());
    QCOMPARE(f.bodiesTo(path + QStringLiteral("/messages")), QStringList{R"({"message":"Hâlâ bekliyor."})"});

    // "Vazgeç" sends nothing; "Talebi Kapat" closes and the reply area gives way.
    f.confirmer.answers = {false, true};
    dialog->closeTicketButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    // The wait gives a wrongly sent close request time to arrive before the count is taken.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("POST", apiRoute(path + QStringLiteral("/close"))), 0);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Destek Talebini Kapat"));
    dialog->closeTicketButton()->click();
    // The reply field's disappearance marks the move to the closed view, which comes only after
    // the server has answered the close request.
    QVERIFY(waitUntil([&] { return !dialog->replyField(); }));
    QCOMPARE(f.bodiesTo(path + QStringLiteral("/close")), QStringList{QStringLiteral("{}")});
    QCOMPARE(shownTexts(dialog->content(), QStringLiteral("supportDetailClosed")),
             QStringList{QStringLiteral("Bu destek talebi kapatıldı.")});
}

// When the server refuses a reply, the typed text must stay in the field so the user can correct
// it and send again.
void TestSupportTicketModule::failedReplyKeepsTheText()
{
    Fixture f;
    const QString path = kTickets + QStringLiteral("/t1");
    f.server.on("GET", apiRoute(path), envelopeOk(detailOf("OPEN")));
    f.server.on("POST", apiRoute(path + QStringLiteral("/messages")),
                envelopeFail(422, "VALIDATION_ERROR", "Mesaj çok uzun."));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[0]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    dialog->replyField()->setText(QStringLiteral("Ek bilgi"));
    dialog->sendButton()->click();
    // The send button becoming enabled again shows that the failed attempt is over, so the text is
    // checked in its final state.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && dialog->sendButton()->isEnabled(); }));
    QCOMPARE(dialog->replyField()->text(), QStringLiteral("Ek bilgi"));
    QCOMPARE(noticeLine(f.notifier.notices),
             QStringList{QStringLiteral("%1|Mesaj Gönderilemedi").arg(int(NoticeType::Warning))});
}

// Holds the close answer at the server, so the checks run while the first closing is certainly
// still under way.
void TestSupportTicketModule::closingRunsOnce()
{
    Fixture f;
    const QString path = kTickets + QStringLiteral("/t1");
    f.server.on("GET", apiRoute(path), envelopeOk(detailOf("OPEN")));
    ScriptedAnswer held = envelopeOk(detailOf("CLOSED"));
    held.holdTag = QStringLiteral("close");
    f.server.on("POST", apiRoute(path + QStringLiteral("/close")), held);
    // The second true is there on purpose: if a second closing did ask, it would be confirmed and
    // sent, and the counts below would show it.
    f.confirmer.answers = {true, true};
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[0]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));

    dialog->closeTicketButton()->click();
    // A held count of 1 means that the request has arrived and its answer is waiting for
    // release().
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("close")) == 1; }));
    QVERIFY(!dialog->closeTicketButton()->isEnabled());
    QVERIFY(!dialog->sendButton()->isEnabled());
    // A second closing while the first runs is neither asked nor sent.
    dialog->closeTicket();
    QTest::qWait(100); // shows that nothing more is asked or sent while the first runs
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.server.countTo("POST", apiRoute(path + QStringLiteral("/close"))), 1);

    f.server.release(QStringLiteral("close"));
    // The pointer is tested first because the dialog may have been deleted during the wait.
    QVERIFY(waitUntil([&] { return dialog && !dialog->replyField(); }));
    QCOMPARE(f.server.countTo("POST", apiRoute(path + QStringLiteral("/close"))), 1);
}

// A ticket that is already closed when opened gets no reply field, send button or close button.
// The accessors then return null, so callers have to test them before use.
void TestSupportTicketModule::closedTicketTakesNoReply()
{
    Fixture f;
    f.server.on("GET", apiRoute(kTickets + QStringLiteral("/t3")), envelopeOk(detailOf("CLOSED")));
    SupportTicketModule *screen = f.screen();
    QPointer<SupportTicketDetailDialog> dialog = screen->openTicket(kRows[2]);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    QVERIFY(!dialog->replyField());
    QVERIFY(!dialog->sendButton());
    QVERIFY(!dialog->closeTicketButton());
    QCOMPARE(shownTexts(dialog->content(), QStringLiteral("supportDetailClosed")),
             QStringList{QStringLiteral("Bu destek talebi kapatıldı.")});
}

// Covers creating through the dialog, then replying and closing directly on the store. Each must
// fail at once instead of being kept for later.
void TestSupportTicketModule::changesRefusedOffline()
{
    Fixture f;
    SupportTicketModule *screen = f.screen();
    // The connection is dropped after the screen is shown, so only the changes that follow are
    // affected.
    f.goOffline();
    QPointer<SupportTicketCreateDialog> dialog = screen->openCreate();
    namedField(dialog, "supportCreateSubject")->setText(QStringLiteral("Yedekleme"));
    namedField(dialog, "supportCreateMessage")->setText(QStringLiteral("Yedek alınamıyor."));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Destek Talebi Oluşturulamadı"));
    // The REST client's own text for a change that needs a live connection.
    QVERIFY(f.notifier.notices.front().message.startsWith(QStringLiteral("Bu işlem canlı")));
    QCOMPARE(f.server.requestsTo("POST", apiRoute(kTickets)).size(), 0);
    // The failure is reported as an empty optional, which is how a caller tells it from an answer.
    const std::optional<Json> replied =
        awaitTask(f.people().replySupportTicket(QStringLiteral("t1"), QStringLiteral("Ek")));
    QVERIFY(!replied);
    const std::optional<Json> closed = awaitTask(f.people().closeSupportTicket(QStringLiteral("t1")));
    QVERIFY(!closed);
    // An empty outbox shows that the refused changes were not queued to be sent once the
    // connection returns.
    QVERIFY(f.outboxBodies().empty());
}

// Opens the screen by its key in the default and the professional frame, with and without a
// company. The route through the sidebar and the quick command is checked only with a company.
void TestSupportTicketModule::reachedAsANewUser()
{
    for (const bool company : {true, false}) {
        Fixture f(company);
        QVERIFY(f.switchShows<SupportTicketModule>(QStringLiteral("destek")));
        QVERIFY(f.switchShows<SupportTicketModule>(QStringLiteral("destek"), PanelFrameKind::professional));
        if (company)
            QVERIFY(reachedFromSidebarAndQuickCommand<SupportTicketModule>(f, QStringLiteral("destek"),
                                                                           QStringLiteral("Destek")));
    }
}

void TestSupportTicketModule::screenshots()
{
    Fixture f;
    f.server.on("GET", apiRoute(kTickets + QStringLiteral("/t1")), envelopeOk(detailOf("ANSWERED")));
    auto *screen = f.openModule<SupportTicketModule>(QStringLiteral("destek"));
    QVERIFY(screen);
    // Puts the rows in again once the module is open, so the picture shows these three tickets
    // whatever opening it did to the list.
    f.people().supportTickets.assign(kRows);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("support-list"), QSize(600, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("support-create"), [&] { return screen->openCreate(); }));
    // The function waits for the load before handing over the dialog, so the picture shows the
    // thread and not the loading state.
    QVERIFY(shootInBothThemes(QStringLiteral("support-detail"), [&] {
        SupportTicketDetailDialog *dialog = screen->openTicket(kRows[0]);
        waitUntil([&] { return !dialog->loading(); });
        return dialog;
    }));
    // Emptying the store while the screen is open makes it show its empty state, which is the last
    // picture.
    f.people().supportTickets.assign({});
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("support-empty")));
}

KORVANE_TEST_MAIN(TestSupportTicketModule)

} // namespace tst_supportticketmodule
#include "tst_supportticketmodule.moc"
