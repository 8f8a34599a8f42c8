// The label tables of the system-operation screens: lookups after trimming and plain upper
// case, the backup run's own labels before the status table, and the readable fallback that
// lets a new server code show without a client change.
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_statustexts {

using namespace korvane;

// The status, entity and audit lookups are expected to behave alike: trim, turn to upper case,
// look in the table, and otherwise make the code itself readable. Each gets its own rows because
// the tables differ, and the fallback is then tested alone in humanizeCode.
class TestStatusTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusText_data();
    void statusText();
    void backupRunStatusText_data();
    void backupRunStatusText();
    void entityText_data();
    void entityText();
    void auditActionText_data();
    void auditActionText();
    void humanizeCode_data();
    void humanizeCode();
};

void TestStatusTexts::statusText_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    // A null value, an empty text and one of blanks only all end as the same dash.
    QTest::newRow("missing") << Json() << QStringLiteral("-");
    QTest::newRow("empty text") << Json("") << QStringLiteral("-");
    QTest::newRow("blanks only") << Json("   ") << QStringLiteral("-");
    QTest::newRow("lower case with blanks") << Json("  succeeded ") << QStringLiteral("Başarılı");
    QTest::newRow("first row") << Json("ACTIVE") << QStringLiteral("Aktif");
    QTest::newRow("last row") << Json("GENERIC_HTTP") << QStringLiteral("Harici Sağlayıcı");
    // The same code reads differently for a backup run, where backupRunStatusText gives the queue
    // label instead. Keep the two expectations apart.
    QTest::newRow("pending is a provider wait") << Json("PENDING") << QStringLiteral("Provider Sonucu Bekleniyor");
    QTest::newRow("queued is a send queue") << Json("QUEUED") << QStringLiteral("Gönderim Kuyruğunda");
    QTest::newRow("direction in") << Json("in") << QStringLiteral("Para Girişi");
    QTest::newRow("frequency") << Json("weekly") << QStringLiteral("Haftalık");
    QTest::newRow("provider code") << Json("s3_compatible") << QStringLiteral("S3 Uyumlu Bulut");
    // The plain upper case keeps "i" an ASCII "I": the Turkish "İ" would miss every row.
    QTest::newRow("dotless upper case") << Json("partially_refunded") << QStringLiteral("Kısmi İade Edildi");
    // The value need not be a text: a number is shown as its digits.
    QTest::newRow("number") << Json(3) << QStringLiteral("3");
    // The fallback keeps words of up to three letters in capitals and gives longer ones a single
    // capital: ON and BY stay, HOLD becomes Hold and BANK becomes Bank.
    QTest::newRow("unknown code") << Json("ON_HOLD_BY_BANK") << QStringLiteral("ON Hold BY Bank");
}

void TestStatusTexts::statusText()
{
    QFETCH(Json, value);
    QFETCH(QString, label);
    QCOMPARE(systemOpsStatusText(value), label);
}

void TestStatusTexts::backupRunStatusText_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    // The run's own table is asked first, so the status table's provider label for PENDING must
    // not show here.
    QTest::newRow("pending is a queued run") << QStringLiteral("PENDING") << QStringLiteral("Yedekleme Kuyruğunda");
    QTest::newRow("queued") << QStringLiteral("queued") << QStringLiteral("Yedekleme Kuyruğunda");
    QTest::newRow("succeeded, lower case") << QStringLiteral(" succeeded ") << QStringLiteral("Tamamlandı");
    QTest::newRow("success") << QStringLiteral("SUCCESS") << QStringLiteral("Tamamlandı");
    QTest::newRow("error reads as failed") << QStringLiteral("ERROR") << QStringLiteral("Başarısız");
    QTest::newRow("simulated") << QStringLiteral("SIMULATED") << QStringLiteral("Simülasyon Tamamlandı");
    QTest::newRow("none") << QString() << QStringLiteral("-");
    // LOCAL is not among the run's own labels, so the status table answers before the readable
    // fallback is tried.
    QTest::newRow("falls to the status table") << QStringLiteral("LOCAL") << QStringLiteral("Korvane Sunucusu");
    QTest::newRow("status table, matched") << QStringLiteral("MATCHED") << QStringLiteral("Cari ile Eşleşti");
    // BY comes out in capitals from a lower-case code, so the upper case is applied before the
    // words are shaped.
    QTest::newRow("in neither table") << QStringLiteral("cancelled_by_user") << QStringLiteral("Cancelled BY User");
}

void TestStatusTexts::backupRunStatusText()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    // The namespace is needed because the slot of the same name hides the function inside this
    // class.
    QCOMPARE(korvane::backupRunStatusText(status), label);
}

void TestStatusTexts::entityText_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("backup run") << Json("BACKUP_RUN") << QStringLiteral("Yedekleme Çalışması");
    QTest::newRow("bank account") << Json("finance_bank_account") << QStringLiteral("Banka Hesabı");
    QTest::newRow("sms template") << Json("SMS_TEMPLATE") << QStringLiteral("SMS Şablonu");
    QTest::newRow("refund") << Json("PAYMENT_REFUND") << QStringLiteral("Online Tahsilat İadesi");
    QTest::newRow("restore drill") << Json("BACKUP_RESTORE_DRILL") << QStringLiteral("Kurtarma Testi");
    // Lower-case input again: it becomes PURCHASE_INVOICE, is not found, and both words are long
    // enough to be reshaped.
    QTest::newRow("not in the table") << Json("purchase_invoice") << QStringLiteral("Purchase Invoice");
    // A status label is no entity label: the tables do not mix.
    QTest::newRow("status code") << Json("ACTIVE") << QStringLiteral("Active");
    QTest::newRow("missing") << Json() << QStringLiteral("-");
}

void TestStatusTexts::entityText()
{
    QFETCH(Json, value);
    QFETCH(QString, label);
    // The table is an argument, so this and the audit test run the same lookup over different
    // labels.
    QCOMPARE(systemOpsCodeText(systemOpsEntities(), value), label);
}

void TestStatusTexts::auditActionText_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("backup run requested") << Json("BACKUP_RUN_REQUESTED") << QStringLiteral("Yedekleme çalıştırıldı");
    QTest::newRow("match reversed") << Json("FINANCE_BANK_TRANSACTION_MATCH_REVERSED")
                                    << QStringLiteral("Banka eşleştirmesi geri alındı");
    // Trimming and upper case apply to this table too: the code is found as
    // NOTIFICATION_SMS_QUEUED.
    QTest::newRow("sms queued, lower case")
        << Json(" notification_sms_queued ") << QStringLiteral("SMS gönderim kuyruğuna alındı");
    QTest::newRow("refund succeeded") << Json("VIRTUAL_POS_REFUND_SUCCEEDED")
                                      << QStringLiteral("Sanal POS iadesi tamamlandı");
    QTest::newRow("new server action") << Json("BRANCH_UPDATED") << QStringLiteral("Branch Updated");
    // SMS, API and KEY have three letters each and stay as they are, while ROTATED is longer and
    // becomes Rotated.
    QTest::newRow("short words stay") << Json("SMS_API_KEY_ROTATED") << QStringLiteral("SMS API KEY Rotated");
    QTest::newRow("missing") << Json() << QStringLiteral("-");
}

void TestStatusTexts::auditActionText()
{
    QFETCH(Json, value);
    QFETCH(QString, label);
    QCOMPARE(systemOpsCodeText(systemOpsAuditActions(), value), label);
}

// These rows call the fallback without any table, so they fix its word rules on their own.
void TestStatusTexts::humanizeCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString() << QStringLiteral("-");
    // Splitting at the underscores leaves empty pieces, which are dropped: only A and LONGER
    // remain, joined by one space.
    QTest::newRow("doubled, leading and trailing underscores")
        << QStringLiteral("__A__LONGER_") << QStringLiteral("A Longer");
    // The limit lies between this row and the next: four letters are reshaped to Abcd, three are
    // left as ABC.
    QTest::newRow("four characters") << QStringLiteral("ABCD") << QStringLiteral("Abcd");
    QTest::newRow("three characters") << QStringLiteral("ABC") << QStringLiteral("ABC");
    // The first letter keeps its form, dot included, and only the rest is lowered: İPTAL becomes
    // İptal.
    QTest::newRow("non-ASCII letters") << QStringLiteral("ÖDEME_İPTAL") << QStringLiteral("Ödeme İptal");
    // No word at all reads as nothing rather than an empty cell.
    QTest::newRow("underscores only") << QStringLiteral("___") << QStringLiteral("-");
}

void TestStatusTexts::humanizeCode()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(systemOpsHumanizeCode(code), text);
}

KORVANE_TEST_APPLESS_MAIN(TestStatusTexts)

} // namespace tst_statustexts
#include "tst_statustexts.moc"
