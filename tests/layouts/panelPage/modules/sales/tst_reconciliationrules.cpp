// The reconciliation decisions apart from the widgets: the menu by status; what a card says of
// the balance, its side and the recipient; how the editor opens new (dated today) or on a draft;
// the recipient an account choice fills in; which recipients are addresses at all; why a draft
// is refused; and the body (no account on an edit, "" for a cleared date, null for no note).
#include "layouts/panelPage/modules/sales/reconciliationRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_reconciliationrules {

using namespace korvane;

namespace {

// The body is compared as text, so the tests also pin the order of the keys and the difference
// between null and "". In the expected texts "recipientEmail" comes before "note", which is not
// alphabetical: the keys keep the order in which they were put in.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// A fixed day keeps the expected dates apart from the clock. Day and month differ, so a swap of
// the two would show.
const QDate kToday(2026, 3, 4);

// Starts from what the editor itself opens with for a new record, which brings the date 2026-03-04
// and the currency TRY, and adds the two things a new draft lacks before it can pass. Each test
// then changes the parts it is about, so a failure points at that change.
ReconciliationDraftInput goodDraft()
{
    ReconciliationDraftInput input = reconciliationDraftOf(Json::object(), kToday);
    input.accountId = QStringLiteral("a1");
    input.recipient = QStringLiteral("muhasebe@firma.com.tr");
    return input;
}

} // namespace

// Qt Test runs a slot with a matching "_data" slot once per row of that table, and a slot without
// one once. QFETCH finds a column by its name and exact type, so a renamed or retyped column must
// change in both slots.
class TestReconciliationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menu_data();
    void menu();
    void cardTexts_data();
    void cardTexts();
    void editorOpens();
    void recipientAfterChoice_data();
    void recipientAfterChoice();
    void recipientShape_data();
    void recipientShape();
    void refusals_data();
    void refusals();
    void body_data();
    void body();
};

// "entries" is the whole menu in order, joined by single blanks, so a moved divider fails a row
// just as a missing action does.
void TestReconciliationRules::menu_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("entries");
    QTest::newRow("draft") << Json{{"id", "m1"}, {"status", "DRAFT"}} << "edit send divider archive";
    QTest::newRow("no status is a draft") << Json{{"id", "m1"}} << "edit send divider archive";
    // Lower case on purpose: the status is matched without regard to case, unlike the balance side
    // in cardTexts_data().
    QTest::newRow("sent") << Json{{"id", "m1"}, {"status", "sent"}} << "divider accept reject divider archive";
    // The divider stays in front of "archive" even with no action above it, so a list may begin
    // with a divider.
    QTest::newRow("rejected: archive only") << Json{{"id", "m1"}, {"status", "REJECTED"}} << "divider archive";
    QTest::newRow("expired") << Json{{"id", "m1"}, {"status", "EXPIRED"}} << "divider archive";
    // A status the rules do not know is treated like a finished one: it can be archived, but not
    // edited, sent or answered.
    QTest::newRow("unknown status") << Json{{"id", "m1"}, {"status", "QUEUED"}} << "divider archive";
    QTest::newRow("accepted: nothing") << Json{{"id", "m1"}, {"status", "ACCEPTED"}} << "";
    QTest::newRow("archived: nothing") << Json{{"id", "m1"}, {"status", "ARCHIVED"}} << "";
    // The same status as the first row, yet no entries: the missing id outweighs the status.
    QTest::newRow("no id: nothing") << Json{{"status", "DRAFT"}} << "";
}

void TestReconciliationRules::menu()
{
    QFETCH(Json, record);
    QFETCH(QString, entries);
    // The entries are worked out from the card texts and not from the record, so
    // reconciliationCardTexts() has to carry over what the menu depends on, the id and the status.
    // An empty list joins to "", which is what the "nothing" rows expect.
    QCOMPARE(reconciliationMenuEntries(reconciliationCardTexts(record)).join(u' '), entries);
}

void TestReconciliationRules::cardTexts_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("recipient");
    QTest::newRow("bare record") << Json::object() << "-" << QString::fromUtf8("Mutabakat tarihi: - • ₺0,00 Dengede")
                                 << "-";
    // 1500.5 becomes 1.500,50: a dot between thousands, a comma before the decimals, and two
    // decimals even when one was given. The ISO date turns into day.month.year.
    QTest::newRow("debit") << Json::parse(
        R"({"accountSnapshot":{"accountName":"Ada Ltd"},"balanceDate":"2026-02-28","balanceAmount":1500.5,
                            "balanceSide":"DEBIT","recipientEmail":"muhasebe@ada.com"})")
                           << "Ada Ltd" << QString::fromUtf8("Mutabakat tarihi: 28.02.2026 • ₺1.500,50 Borç Bakiyesi")
                           << "muhasebe@ada.com";
    // The amount may also arrive as text with a decimal comma: "250,75" is read as 250.75 and not
    // as zero.
    QTest::newRow("credit as a numeric text, in euros")
        << Json::parse(R"({"balanceAmount":"250,75","balanceSide":"CREDIT","currencyCode":"EUR"})") << "-"
        << QString::fromUtf8("Mutabakat tarihi: - • €250,75 Alacak Bakiyesi") << "-";
    QTest::newRow("closed") << Json{{"balanceSide", "CLOSED"}, {"balanceAmount", 0}} << "-"
                            << QString::fromUtf8("Mutabakat tarihi: - • ₺0,00 Dengede") << "-";
    // The side must match exactly. "debit" falls back to "Dengede", while the amount of 10 is
    // still shown.
    QTest::newRow("side in lower case") << Json{{"balanceSide", "debit"}, {"balanceAmount", 10}} << "-"
                                        << QString::fromUtf8("Mutabakat tarihi: - • ₺10,00 Dengede") << "-";
    // The side comes from balanceSide alone: an amount read as zero still says "Borç Bakiyesi" and
    // does not turn into "Dengede".
    QTest::newRow("balance not a number: zero")
        << Json{{"balanceSide", "DEBIT"}, {"balanceAmount", "yok"}} << "-"
        << QString::fromUtf8("Mutabakat tarihi: - • ₺0,00 Borç Bakiyesi") << "-";
}

void TestReconciliationRules::cardTexts()
{
    QFETCH(Json, record);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, recipient);
    const ReconciliationCardTexts card = reconciliationCardTexts(record);
    QCOMPARE(card.title, title);
    QCOMPARE(card.details, details);
    QCOMPARE(card.recipient, recipient);
}

void TestReconciliationRules::editorOpens()
{
    const ReconciliationDraftInput fresh = reconciliationDraftOf(Json::object(), kToday);
    // A record without an id opens as a new draft, and its account is an unset optional rather
    // than an empty text.
    QVERIFY(!fresh.editing && !fresh.accountId);
    // Comparing lists checks four fields at once, and a failure names the first index that
    // differs. A new draft holds its date as year-month-day, while the stored one below is shown
    // as 28.02.2026, so whatever reads the field has to take both forms.
    QCOMPARE((QStringList{fresh.balanceDate, fresh.currency, fresh.recipient, fresh.note}),
             (QStringList{"2026-03-04", "TRY", "", ""}));
    const ReconciliationDraftInput edited = reconciliationDraftOf(
        Json::parse(R"({"id":"m1","accountId":"a1","balanceDate":"2026-02-28T00:00:00Z","currencyCode":"USD",
                        "recipientEmail":"a@b.co","note":"Şubat"})"),
        kToday);
    QVERIFY(edited.editing);
    QCOMPARE(edited.accountId, std::optional<QString>(QStringLiteral("a1")));
    QCOMPARE((QStringList{edited.balanceDate, edited.currency, edited.recipient, edited.note}),
             (QStringList{"28.02.2026", "USD", "a@b.co", QString::fromUtf8("Şubat")}));
    // A stored draft without an account keeps none, and stays refused.
    const ReconciliationDraftInput orphan = reconciliationDraftOf(Json{{"id", "m2"}}, kToday);
    QVERIFY(orphan.editing && !orphan.accountId);
    // kToday is passed in here too, but it fills the date of new drafts only. If it filled a
    // stored draft as well, saving that draft would give it a date nobody chose.
    QCOMPARE(orphan.balanceDate, QString());
}

void TestReconciliationRules::recipientAfterChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("result"); // "<keep>" for none
    QTest::newRow("blank takes the account's address") << "" << false << "a1"
                                                       << "muhasebe@ada.com";
    QTest::newRow("blanks count as blank") << "   " << false << "a1"
                                           << "muhasebe@ada.com";
    // An empty result is not the same as none: "" tells the caller to empty the field, while no
    // value tells it to leave the field alone.
    QTest::newRow("an account without one gives empty") << "" << false << "a2"
                                                        << "";
    QTest::newRow("a typed address stays") << "ben@firma.com" << false << "a1"
                                           << "<keep>";
    QTest::newRow("an account not loaded changes nothing") << "" << false << "a9"
                                                           << "<keep>";
    // Same input as the first row apart from the editing flag, so the flag alone stops the fill.
    QTest::newRow("never while editing") << "" << true << "a1"
                                         << "<keep>";
}

void TestReconciliationRules::recipientAfterChoice()
{
    QFETCH(QString, typed);
    QFETCH(bool, editing);
    QFETCH(QString, account);
    QFETCH(QString, result);
    // a1 has an address and a2 has none. a9 is left out on purpose, for the row about an account
    // that is not loaded.
    const std::vector<Json> accounts = {Json{{"id", "a1"}, {"email", "muhasebe@ada.com"}},
                                        Json{{"id", "a2"}, {"accountName", "Deniz"}}};
    // The draft already has a1 as its account, and the choice is passed separately. The a2 row
    // expects "", so the answer has to follow the choice and not the account in the draft.
    ReconciliationDraftInput input = goodDraft();
    input.editing = editing;
    input.recipient = typed;
    const std::optional<QString> recipient = reconciliationRecipientAfterChoice(input, account, accounts);
    // "<keep>" stands for an unset result. Using "" instead would hide the difference between
    // emptying the field and leaving it.
    QCOMPARE(recipient.value_or(QStringLiteral("<keep>")), result);
}

void TestReconciliationRules::recipientShape_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "muhasebe@firma.com" << true;
    // Blanks at the ends are dropped before the check, whereas a blank inside the address refuses
    // it.
    QTest::newRow("sub-domains, blanks around") << "  ali.veli@mail.firma.com.tr " << true;
    QTest::newRow("no @") << "muhasebe.firma.com" << false;
    QTest::newRow("no dot in the domain") << "muhasebe@firma" << false;
    QTest::newRow("blank inside") << "muhasebe @firma.com" << false;
    QTest::newRow("two @") << "a@b@firma.com" << false;
    // The domain does contain a dot, so looking for one is not enough: each part between the dots
    // must have text. The next row is the same rule for the last part.
    QTest::newRow("empty label") << "a@firma..com" << false;
    QTest::newRow("domain ends with a dot") << "a@firma.com." << false;
    QTest::newRow("no local part") << "@firma.com" << false;
}

void TestReconciliationRules::recipientShape()
{
    QFETCH(QString, recipient);
    QFETCH(bool, valid);
    QCOMPARE(reconciliationRecipientValid(recipient), valid);
}

void TestReconciliationRules::refusals_data()
{
    // "change" is a small instruction that refusals() applies to a good draft: "" leaves it as it
    // is, "account" removes the account, and "recipient=" or "date=" replaces that field. An empty
    // title and message mean that the draft passes.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("passes") << ""
                            << ""
                            << "";
    QTest::newRow("no account") << "account" << QString::fromUtf8("Cari Seçimi")
                                << QString::fromUtf8("Mutabakat için cari hesap seçmelisiniz.");
    // Blanks alone count as no address, so the message says that one is required and not that it
    // is invalid.
    QTest::newRow("blank recipient") << "recipient=  " << QString::fromUtf8("Alıcı E-posta")
                                     << QString::fromUtf8("Mutabakatın gönderileceği e-posta adresi zorunludur.");
    QTest::newRow("recipient that is no address")
        << "recipient=muhasebe.firma.com" << QString::fromUtf8("Alıcı E-posta")
        << QString::fromUtf8("Geçerli bir alıcı e-posta adresi girin.");
    QTest::newRow("blank date passes") << "date="
                                       << ""
                                       << "";
}

void TestReconciliationRules::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, message);
    ReconciliationDraftInput input = goodDraft();
    // The account is unset rather than emptied, the state in which a new draft opens.
    if (change == QLatin1String("account"))
        input.accountId.reset();
    else if (change.startsWith(QLatin1String("recipient=")))
        input.recipient = change.section(u'=', 1);
    else if (change.startsWith(QLatin1String("date=")))
        input.balanceDate = change.section(u'=', 1);
    const std::optional<ReconciliationDraftProblem> problem = reconciliationDraftProblem(input);
    // No problem gives a null QString, which compares equal to the "" of the passing rows. A
    // problem with any title fails those rows.
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    QCOMPARE(problem ? problem->warning.message : QString(), message);
}

void TestReconciliationRules::body_data()
{
    // "change" lists the changes to a good draft, separated by semicolons. body() applies them
    // from left to right and keeps the blanks in the values, so that the trimming is left to the
    // code under test.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("body");
    QTest::newRow("new draft, today, no note")
        << ""
        << R"({"accountId":"a1","balanceDate":"2026-03-04","currencyCode":"TRY",)"
           R"("recipientEmail":"muhasebe@firma.com.tr","note":null})";
    // The good draft still has a1 as its account, so its absence from this body comes from the
    // editing flag.
    QTest::newRow("edit: no account, cleared date, trimmed note")
        << "edit;date=;note=  Şubat kapanışı "
        << QString::fromUtf8(R"({"balanceDate":"","currencyCode":"TRY","recipientEmail":"muhasebe@firma.com.tr",)"
                             R"("note":"Şubat kapanışı"})");
    // 7.1.2025 is read day first and becomes 2025-01-07, with zeros added. " usd " is trimmed and
    // put in upper case, and a note of blanks alone counts as no note.
    QTest::newRow("day.month.year, currency and recipient trimmed")
        << "date=7.1.2025;currency= usd ;recipient= a@b.co ;note=   "
        << R"({"accountId":"a1","balanceDate":"2025-01-07","currencyCode":"USD","recipientEmail":"a@b.co","note":null})";
}

void TestReconciliationRules::body()
{
    QFETCH(QString, change);
    QFETCH(QString, body);
    ReconciliationDraftInput input = goodDraft();
    // Skipping empty parts makes an empty change mean no change at all.
    for (const QString &part : change.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        // Takes all the text after the first "=": "date=" gives "", which clears the date, and
        // "edit" has no value.
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("edit"))
            input.editing = true;
        else if (key == QLatin1String("date"))
            input.balanceDate = value;
        else if (key == QLatin1String("currency"))
            input.currency = value;
        else if (key == QLatin1String("recipient"))
            input.recipient = value;
        else if (key == QLatin1String("note"))
            input.note = value;
    }
    QCOMPARE(bodyText(reconciliationDraftBody(input)), body);
}

KORVANE_TEST_APPLESS_MAIN(TestReconciliationRules)

} // namespace tst_reconciliationrules
#include "tst_reconciliationrules.moc"
