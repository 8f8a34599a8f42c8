// The helpers every e-document screen shares: the typed date in the API's form, which records
// count as active, an account's label and the account a document recorded, and the choices of
// the document editors with the rule that a chosen value not offered shows as no choice.
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_edocumentrules {

using namespace korvane;

// QtTest runs a slot ending in _data before its namesake and then calls the namesake once per row,
// so the tables hold the cases and the plain slots hold the checks. The two slots without a table,
// editorChoices and shownChoice, build their lists themselves. The helpers get plain values and
// hand back plain values; no server, screen or shared state stands behind them, so the slots may
// run in any order.
class TestEDocumentRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apiDate_data();
    void apiDate();
    void activeRecord_data();
    void activeRecord();
    void accountLabel_data();
    void accountLabel();
    void snapshotName_data();
    void snapshotName();
    void editorChoices();
    void shownChoice();
    void statusText_data();
    void statusText();
    void typedRate_data();
    void typedRate();
};

} // namespace tst_edocumentrules
// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// closes before it and opens again after it. It also has to come before the first addColumn or
// QFETCH with this enum.
Q_DECLARE_METATYPE(tst_edocumentrules::EdocStatusTone)
namespace tst_edocumentrules {

// The rows mark the edges of the one form that is turned round: a day of one or two digits, a
// four-digit year, dots between. "5.3.2024" gains its zeros and becomes "2024-03-05"; text outside
// the form comes back as typed, so an unchanged result means not recognised.
void TestEDocumentRules::apiDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("day.month.year turned round") << "5.3.2024"
                                                 << "2024-03-05";
    QTest::newRow("padded day.month.year") << "05.03.2024"
                                           << "2024-03-05";
    // The T and the time behind it are dropped, leaving the ten characters of the date.
    QTest::newRow("timestamp gives its date") << "2024-03-05T10:15:00Z"
                                              << "2024-03-05";
    QTest::newRow("blanks around are trimmed") << "  5.3.2024 "
                                               << "2024-03-05";
    // The parts are only reordered as text. 31 February comes out as "2024-02-31", so a caller
    // can't take a result in the API's form as proof that the day exists.
    QTest::newRow("no calendar check") << "31.2.2024"
                                       << "2024-02-31";
    QTest::newRow("slashes unchanged") << "5/3/2024"
                                       << "5/3/2024";
    QTest::newRow("two-digit year unchanged") << "5.3.24"
                                              << "5.3.24";
    QTest::newRow("three-digit day unchanged") << "105.3.2024"
                                               << "105.3.2024";
    // A digit class that knows Unicode would accept these Arabic-Indic digits and send them on in
    // a reordered date. The row holds the helper to 0 to 9.
    QTest::newRow("other digits unchanged") << QString::fromUtf8("٥.٣.٢٠٢٤") << QString::fromUtf8("٥.٣.٢٠٢٤");
    QTest::newRow("blank") << "   "
                           << "";
}

void TestEDocumentRules::apiDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(panelEdocApiDate(typed), sent);
}

// A missing, null or blank status counts as active, so records that carry no status stay on offer.
// A filled status has to be exactly "ACTIVE": unlike the status labels further down, case matters
// here, and "active" is refused.
void TestEDocumentRules::activeRecord_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<bool>("active");
    QTest::newRow("no status") << Json{{"id", "a1"}} << true;
    QTest::newRow("null status") << Json{{"status", nullptr}} << true;
    QTest::newRow("blank status") << Json{{"status", "  "}} << true;
    QTest::newRow("ACTIVE") << Json{{"status", "ACTIVE"}} << true;
    QTest::newRow("PASSIVE") << Json{{"status", "PASSIVE"}} << false;
    QTest::newRow("ARCHIVED") << Json{{"status", "ARCHIVED"}} << false;
    QTest::newRow("lower-case active") << Json{{"status", "active"}} << false;
}

void TestEDocumentRules::activeRecord()
{
    QFETCH(Json, record);
    QFETCH(bool, active);
    QCOMPARE(edocIsActiveRecord(record), active);
}

// Code and name can each come under more than one key, and the label joins them with a bullet. The
// dash plays two parts: as a stored code it means there is none, and in the label it fills the
// place of a missing name.
void TestEDocumentRules::accountLabel_data()
{
    QTest::addColumn<Json>("account");
    QTest::addColumn<QString>("label");
    QTest::newRow("code and name") << Json{{"accountCode", "120.01"}, {"accountName", "Ada Ltd"}}
                                   << QString::fromUtf8("120.01 • Ada Ltd");
    // The second set of keys, "code" and "shortName", has to give the same shape of label as
    // "accountCode" and "accountName".
    QTest::newRow("code key, short name")
        << Json{{"code", "C-7"}, {"shortName", "Ada"}} << QString::fromUtf8("C-7 • Ada");
    QTest::newRow("no code") << Json{{"name", "Ada Ltd"}} << "Ada Ltd";
    QTest::newRow("code of a dash") << Json{{"accountCode", "-"}, {"accountName", "Ada Ltd"}} << "Ada Ltd";
    // With a code present the missing name still takes its place, so the label reads "120.01 • -"
    // and not the bare code. With neither, a single dash is left, without the bullet.
    QTest::newRow("code without a name") << Json{{"accountCode", "120.01"}} << QString::fromUtf8("120.01 • -");
    QTest::newRow("nothing") << Json::object() << "-";
}

void TestEDocumentRules::accountLabel()
{
    QFETCH(Json, account);
    QFETCH(QString, label);
    QCOMPARE(edocAccountLabel(account), label);
}

// Together the first two rows fix the order in which the snapshot's keys are tried: accountName
// beats shortName, and shortName beats name. A record without a usable snapshot gives a dash; the
// account id is not used as a substitute.
void TestEDocumentRules::snapshotName_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("name");
    QTest::newRow("snapshot's account name")
        << Json{{"accountSnapshot", {{"accountName", "Ada Ltd"}, {"shortName", "Ada"}}}} << "Ada Ltd";
    QTest::newRow("short name before name") << Json{{"accountSnapshot", {{"name", "N"}, {"shortName", "S"}}}} << "S";
    QTest::newRow("an account id is not a snapshot") << Json{{"accountId", "a1"}} << "-";
    // A snapshot holding plain text is treated like none at all: "Ada" must not slip through as
    // the name.
    QTest::newRow("snapshot not a map") << Json{{"accountSnapshot", "Ada"}} << "-";
}

void TestEDocumentRules::snapshotName()
{
    QFETCH(Json, record);
    QFETCH(QString, name);
    QCOMPARE(edocSnapshotName(record), name);
}

// The three lists follow different rules, so one shared filter would break a case here. What they
// have in common is that the order of the records is kept and that each choice pairs a label with
// an id in text form.
void TestEDocumentRules::editorChoices()
{
    // Of four accounts two remain: the passive one and the one without an id are left out. The
    // numeric id 7 becomes the text "7", since a choice's value is a string.
    const std::vector<Json> accounts = {Json{{"id", "a1"}, {"accountCode", "120"}, {"accountName", "Ada"}},
                                        Json{{"id", "a2"}, {"status", "PASSIVE"}, {"accountName", "Eski"}},
                                        Json{{"accountName", "Kimliksiz"}}, Json{{"id", 7}, {"name", "Sayısal"}}};
    QCOMPARE(edocAccountChoices(accounts),
             (std::vector<FormChoice>{{QString::fromUtf8("120 • Ada"), QStringLiteral("a1")},
                                      {QString::fromUtf8("Sayısal"), QStringLiteral("7")}}));
    // The passive warehouse w1 stays on offer, unlike a passive account. An empty id drops a
    // record, and w3, which has no name, is labelled with its code.
    const std::vector<Json> warehouses = {Json{{"id", "w1"}, {"warehouseName", "Ana Depo"}, {"status", "PASSIVE"}},
                                          Json{{"id", ""}, {"name", "Boş"}}, Json{{"id", "w3"}, {"code", "D3"}}};
    QCOMPARE(edocWarehouseChoices(warehouses),
             (std::vector<FormChoice>{{QStringLiteral("Ana Depo"), QStringLiteral("w1")},
                                      {QStringLiteral("D3"), QStringLiteral("w3")}}));
    // A branch without a name is kept and shown as a dash, so b2 can still be chosen.
    const std::vector<Json> branches = {Json{{"id", "b1"}, {"branchName", "Merkez"}}, Json{{"id", "b2"}}};
    QCOMPARE(edocBranchChoices(branches), (std::vector<FormChoice>{{QStringLiteral("Merkez"), QStringLiteral("b1")},
                                                                   {QStringLiteral("-"), QStringLiteral("b2")}}));
}

void TestEDocumentRules::shownChoice()
{
    // One offered value is enough for the three outcomes: "a1" is found and returned, "a9" is
    // unknown, and an unset value gives nothing either.
    const std::vector<FormChoice> offered = {{QStringLiteral("Ada"), QStringLiteral("a1")}};
    QCOMPARE(edocShownChoice(offered, QStringLiteral("a1")), std::optional<QString>(QStringLiteral("a1")));
    // Not loaded, or no longer active: no choice shows, the editor keeps its own.
    QVERIFY(!edocShownChoice(offered, QStringLiteral("a9")));
    QVERIFY(!edocShownChoice(offered, std::nullopt));
}

void TestEDocumentRules::statusText_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<EdocStatusTone>("tone");
    // Takes plain literals and decodes them as UTF-8, which the Turkish letters in the labels
    // need. The parameter order has to match the columns added above, because newRow checks types
    // but can't tell status from label.
    const auto row = [](const char *name, const char *status, const char *label, EdocStatusTone tone) {
        QTest::newRow(name) << QString::fromUtf8(status) << QString::fromUtf8(label) << tone;
    };
    row("draft", "DRAFT", "Taslak", EdocStatusTone::Waiting);
    row("posted is blue, not green", "POSTED", "İşlendi", EdocStatusTone::Posted);
    row("sent", "SENT", "Gönderildi", EdocStatusTone::Done);
    // Case is ignored only when looking a code up. "sent" finds the entry of SENT, while the
    // unknown "queued" further down keeps its own spelling and is not returned as "QUEUED".
    row("lower-case sent as SENT", "sent", "Gönderildi", EdocStatusTone::Done);
    row("delivered", "DELIVERED", "Teslim Edildi", EdocStatusTone::Done);
    row("accepted", "ACCEPTED", "Kabul Edildi", EdocStatusTone::Done);
    row("cancelled shares the error colour", "CANCELLED", "İptal", EdocStatusTone::Failed);
    row("error", "ERROR", "Kontrol Gerekli", EdocStatusTone::Failed);
    row("rejected", "REJECTED", "Reddedildi", EdocStatusTone::Failed);
    row("archived is grey", "ARCHIVED", "Arşivde", EdocStatusTone::Closed);
    row("expired is grey", "EXPIRED", "Süresi Doldu", EdocStatusTone::Closed);
    row("reversed", "REVERSED", "Geri Alındı", EdocStatusTone::Waiting);
    row("not posted", "NOT_POSTED", "İşlenmedi", EdocStatusTone::Waiting);
    // Two codes share one label, so the label can't be turned back into a code.
    row("pending", "PENDING", "İşlenmedi", EdocStatusTone::Waiting);
    row("unknown code as itself, amber", "QUEUED", "QUEUED", EdocStatusTone::Waiting);
    row("unknown lower-case code as written", "queued", "queued", EdocStatusTone::Waiting);
    row("empty", "", "-", EdocStatusTone::Waiting);
}

// Label and tone come from two separate functions. Checking both on each row keeps them in step
// when a code is added to one of them.
void TestEDocumentRules::statusText()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(EdocStatusTone, tone);
    QCOMPARE(panelEdocStatusText(status), label);
    QCOMPARE(edocStatusTone(status), tone);
}

void TestEDocumentRules::typedRate_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("typed");
    // The helper returns an empty optional for a refusal, and the check maps that to 0. No row can
    // therefore expect a real rate of 0.
    QTest::addColumn<double>("rate"); // 0: refused
    QTest::newRow("lira, blank: 1") << "TRY"
                                    << "" << 1.0;
    QTest::newRow("no currency, blank: 1") << ""
                                           << "  " << 1.0;
    // The currency is trimmed and compared without regard to case before it is taken for lira, so
    // " try " still gets the default rate of 1.
    QTest::newRow("lira written small, blank: 1") << " try "
                                                  << "" << 1.0;
    QTest::newRow("dollars, blank: refused") << "USD"
                                             << "" << 0.0;
    QTest::newRow("euros, spaces: refused") << "EUR"
                                            << "   " << 0.0;
    QTest::newRow("dollars, 32,75") << "USD"
                                    << "32,75" << 32.75;
    // The comma marks decimals and the dot groups thousands: "32,75" is 32.75, but "1.500" is 1500
    // and not one and a half.
    QTest::newRow("dollars, 1.500 is fifteen hundred") << "USD"
                                                       << "1.500" << 1500.0;
    // The default of 1 is for a blank field only. Text that can't be read is refused even for
    // lira.
    QTest::newRow("lira, letters: refused") << "TRY"
                                            << "abc" << 0.0;
}

void TestEDocumentRules::typedRate()
{
    QFETCH(QString, currency);
    QFETCH(QString, typed);
    QFETCH(double, rate);
    QCOMPARE(edocTypedRate(currency, typed).value_or(0), rate);
    // The header check gets the same currency and text, with the account filled in so that the
    // rate is the only thing left to object to. It must complain exactly when the helper refuses,
    // otherwise an editor could accept a rate that the helper can't read.
    const std::optional<EdocDraftProblem> problem =
        edocHeaderProblem(QStringLiteral("a1"), currency, typed, QStringLiteral("Cari seçin."));
    QCOMPARE(problem.has_value(), rate == 0);
    if (problem)
        QCOMPARE(int(problem->field), int(EdocDraftField::Rate));
}

KORVANE_TEST_APPLESS_MAIN(TestEDocumentRules)

} // namespace tst_edocumentrules
#include "tst_edocumentrules.moc"
