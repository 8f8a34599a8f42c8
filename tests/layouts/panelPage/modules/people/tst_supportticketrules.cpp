// The texts and decisions of the support screen: code labels and their fallbacks, the date line
// in local time, the card's lines, the create check and body, the detail's title, reply area and
// bubbles.
#include "layouts/panelPage/modules/people/supportTicketRules.h"

#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_supportticketrules {

using namespace korvane;

// Tests plain functions that turn ticket JSON into texts and decisions, so no window, server or
// store is needed. Each _data slot lists the cases for the slot of the same name, and a new case
// is normally just one more row there.
class TestSupportTicketRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The zone is three hours ahead of UTC, and the expected dates below depend on it.
    void initTestCase() { korvane::test::useTimeZone("Europe/Istanbul"); }
    void labels_data();
    void labels();
    void dateText_data();
    void dateText();
    void card_data();
    void card();
    void createCheck_data();
    void createCheck();
    void createBody_data();
    void createBody();
    void detail_data();
    void detail();
};

// The kind column is both the JSON key to fill and the label to read back. The code column is JSON
// text, which is why strings carry their own quotes and null can be written as a real JSON null.
void TestSupportTicketRules::labels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("open") << "status"
                          << R"("OPEN")"
                          << "Açık" << false;
    QTest::newRow("answered") << "status"
                              << R"("ANSWERED")"
                              << "Cevaplanan" << false;
    // The three kinds treat an unknown code differently: a status is shown as it came, a priority
    // becomes "Normal" and a category becomes "Genel".
    QTest::newRow("unknown status as is") << "status"
                                          << R"("ON_HOLD")"
                                          << "ON_HOLD" << false;
    QTest::newRow("missing status") << "status"
                                    << "null"
                                    << "-" << false;
    QTest::newRow("low") << "priority"
                         << R"("LOW")"
                         << "Düşük" << false;
    // HIGH and URGENT are highlighted. An unknown priority such as CRITICAL is not, as it counts
    // as normal.
    QTest::newRow("high highlighted") << "priority"
                                      << R"("HIGH")"
                                      << "Yüksek" << true;
    QTest::newRow("urgent highlighted") << "priority"
                                        << R"("URGENT")"
                                        << "Acil" << true;
    QTest::newRow("unknown priority normal") << "priority"
                                             << R"("CRITICAL")"
                                             << "Normal" << false;
    QTest::newRow("billing") << "category"
                             << R"("BILLING")"
                             << "Abonelik / Ödeme" << false;
    QTest::newRow("unknown category general") << "category"
                                              << R"("SALES")"
                                              << "Genel" << false;
}

void TestSupportTicketRules::labels()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(bool, highlighted);
    // The ticket holds a single key, such as {"status":"OPEN"}, so the other two labels come from
    // their fallbacks. A missing priority is not highlighted, and the status and category rows
    // therefore expect false.
    const Json ticket{{kind.toStdString(), Json::parse(code.toStdString())}};
    const SupportTicketLabels labels = supportTicketLabels(ticket);
    const QString shown = kind == u"status" ? labels.status : kind == u"priority" ? labels.priority : labels.category;
    QCOMPARE(shown, label);
    QCOMPARE(labels.priorityHighlighted, highlighted);
}

// Each expected text is the instant moved to local time, written as day, month, year and then
// hours and minutes.
void TestSupportTicketRules::dateText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("utc to local") << "2026-01-31T06:05:00Z"
                                  << "31.01.2026 09:05";
    // 22:30 UTC plus three hours is 01:30 on the next day, which here also moves the date into
    // February.
    QTest::newRow("late utc is the next local day") << "2026-01-31T22:30:00.000Z"
                                                    << "01.02.2026 01:30";
    // 10:00 at +01:00 is 09:00 UTC, which is 12:00 local time. Ignoring the offset would give
    // 13:00.
    QTest::newRow("with offset") << "2026-03-04T10:00:00+01:00"
                                 << "04.03.2026 12:00";
    QTest::newRow("unreadable") << "dün"
                                << "-";
    QTest::newRow("missing") << ""
                             << "-";
}

void TestSupportTicketRules::dateText()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    // A row with no value is passed as a JSON null, not as an empty string, so it stands for a
    // field the server left out.
    QCOMPARE(supportDateText(value.isEmpty() ? Json() : Json(value.toStdString())), text);
}

// The full row has two dates, and lastMessageAt wins: 10:00 UTC on 4 March becomes 13:00, and
// January's updatedAt is not used. The second row has only updatedAt, which then takes its place.
void TestSupportTicketRules::card_data()
{
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QStringList>("lines"); // number, status, priority badge, subject, meta
    QTest::newRow("full") << R"({"id":"t1","ticketNo":"DST-7","status":"WAITING","priority":"URGENT","subject":"Fatura",
        "category":"E_DOCUMENT","messageCount":"3","lastMessageAt":"2026-03-04T10:00:00Z","updatedAt":"2026-01-01T00:00:00Z"})"
                          << QStringList{"DST-7", "Bekleyen", "Acil", "Fatura", "E-Belge • 3 mesaj • 04.03.2026 13:00"};
    QTest::newRow("normal priority has no badge, updatedAt stands in")
        << R"({"priority":"NORMAL","updatedAt":"2026-03-04T10:00:00Z"})"
        << QStringList{"Destek Talebi", "", "", "-", "Genel • 0 mesaj • 04.03.2026 13:00"};
}

void TestSupportTicketRules::card()
{
    QFETCH(QString, ticket);
    QFETCH(QStringList, lines);
    const SupportTicketCardTexts texts = supportTicketCardTexts(Json::parse(ticket.toStdString()));
    // The five texts are compared as one list in the column's order, so a text that ends up in the
    // wrong place fails as well.
    QCOMPARE((QStringList{texts.number, texts.status, texts.priority, texts.subject, texts.meta}), lines);
}

// True means that the input is refused. Both texts are judged after trimming: "  ab  " has two
// characters and is too short, " abc " has three and passes, and a line break counts as blank. One
// character is enough for the message.
void TestSupportTicketRules::createCheck_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("missing");
    QTest::newRow("two characters after trimming") << "  ab  "
                                                   << "Merhaba" << true;
    QTest::newRow("message of blanks") << "Fatura"
                                       << "   \n " << true;
    QTest::newRow("three characters and a message") << " abc "
                                                    << "x" << false;
}

void TestSupportTicketRules::createCheck()
{
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(bool, missing);
    QCOMPARE(supportCreateInputMissing(subject, message), missing);
}

// Without a company the companyId key is left out altogether, not sent with an empty value.
void TestSupportTicketRules::createBody_data()
{
    QTest::addColumn<QString>("companyId");
    QTest::addColumn<QString>("body");
    QTest::newRow("without a company")
        << ""
        << R"({"subject":"Fatura","category":"TECHNICAL","priority":"HIGH","message":"Yardım"})";
    QTest::newRow("with a company")
        << "c1"
        << R"({"subject":"Fatura","category":"TECHNICAL","priority":"HIGH","message":"Yardım","companyId":"c1"})";
}

void TestSupportTicketRules::createBody()
{
    QFETCH(QString, companyId);
    QFETCH(QString, body);
    // The blanks around the subject and the line break after the message must be trimmed away,
    // while the category and priority codes go through unchanged.
    const Json made = supportCreateBody(QStringLiteral(" Fatura "), QStringLiteral(" Yardım\n"),
                                        QStringLiteral("TECHNICAL"), QStringLiteral("HIGH"), companyId);
    // Both sides are dumped by the same library, so spacing in the expected text cannot cause a
    // difference.
    QCOMPARE(QString::fromStdString(made.dump()), QString::fromStdString(Json::parse(body.toStdString()).dump()));
}

void TestSupportTicketRules::detail_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("bubbles"); // side, label, body
    // The plain text "skip" in the messages is not an object and gives no bubble, so four entries
    // make three bubbles. The last one has no senderKind and goes to the user's side.
    QTest::newRow("answered thread")
        << R"({"ticket":{"ticketNo":"DST-7","subject":"Fatura","status":"ANSWERED"},"messages":[
              {"senderKind":"USER","body":"Soru"},{"senderKind":"ADMIN","body":"Cevap"},"skip",{"body":"Ek"}]})"
        << "DST-7 • Fatura" << true << QStringList{"right|Siz|Soru", "left|Korvane Destek|Cevap", "right|Siz|Ek"};
    // With no subject the title still keeps its separator, giving "DST-8 • " with nothing after
    // it.
    QTest::newRow("closed") << R"({"ticket":{"ticketNo":"DST-8","status":"CLOSED"},"messages":[]})"
                            << "DST-8 • " << false << QStringList{};
    // An unknown status such as ESCALATED leaves the ticket open for replies. The messages key is
    // absent here, and that simply means no bubbles.
    QTest::newRow("unknown status takes replies") << R"({"ticket":{"status":"ESCALATED"}})"
                                                  << " • " << true << QStringList{};
    // Without a ticket object the title falls back to the general one, and the ticket still counts
    // as open.
    QTest::newRow("no ticket map") << R"({"messages":[]})"
                                   << "Destek Talebi" << true << QStringList{};
}

// Feeds one detail map to the title, the open check and the bubbles, since all three read the same
// answer.
void TestSupportTicketRules::detail()
{
    QFETCH(QString, detail);
    QFETCH(QString, title);
    QFETCH(bool, open);
    QFETCH(QStringList, bubbles);
    const Json map = Json::parse(detail.toStdString());
    QCOMPARE(supportDetailTitle(map), title);
    QCOMPARE(supportTicketOpen(map), open);
    QStringList shown;
    // Joins each bubble into side, label and text, such as "left|Korvane Destek|Cevap". The side
    // comes from fromSupport, and comparing the whole list also checks the order of the thread.
    for (const SupportBubble &bubble : supportBubbles(map))
        shown.append((bubble.fromSupport ? QStringLiteral("left|") : QStringLiteral("right|")) + bubble.label + u'|'
                     + bubble.body);
    QCOMPARE(shown, bubbles);
}

// Uses the main without a graphical application, as these functions work on text and JSON alone.
KORVANE_TEST_GUILESS_MAIN(TestSupportTicketRules)

} // namespace tst_supportticketrules
#include "tst_supportticketrules.moc"
