/*
 * Turns codes into Turkish labels through lookup tables. A value is first trimmed and put in
 * capitals by codeOf(), then lookUp() returns the table's label or passes the code to
 * systemOpsHumanizeCode(). The match is exact after that, so table keys must be in capitals
 * without outer blanks or they are never found. Backup runs ask a table of their own before the
 * shared one, because codes such as QUEUED read differently there. Each table is a function-local
 * static, built on the first call and handed out by reference.
 */
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

#include <QStringList>

namespace korvane {

namespace {

// Several kinds of code share this one key space, so a code can have just one label here.
// "PENDING" carries the payment wording for each caller of systemOpsStatusText(); an area that
// needs another wording needs a table of its own, as backup runs have.
const PanelCodeTable &statusTable()
{
    static const PanelCodeTable table{
        {QStringLiteral("ACTIVE"), QStringLiteral("Aktif")},
        {QStringLiteral("PASSIVE"), QStringLiteral("Pasif")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
        {QStringLiteral("UNMATCHED"), QStringLiteral("Eşleşmedi")},
        {QStringLiteral("MATCHED"), QStringLiteral("Cari ile Eşleşti")},
        {QStringLiteral("REVERSED"), QStringLiteral("Eşleştirme Geri Alındı")},
        {QStringLiteral("IN"), QStringLiteral("Para Girişi")},
        {QStringLiteral("OUT"), QStringLiteral("Para Çıkışı")},
        {QStringLiteral("QUEUED"), QStringLiteral("Gönderim Kuyruğunda")},
        {QStringLiteral("SENDING"), QStringLiteral("Gönderiliyor")},
        {QStringLiteral("SENT"), QStringLiteral("Gönderildi")},
        {QStringLiteral("DELIVERED"), QStringLiteral("Teslim Edildi")},
        {QStringLiteral("FAILED"), QStringLiteral("Başarısız")},
        {QStringLiteral("INFO"), QStringLiteral("Bilgi")},
        {QStringLiteral("SUCCESS"), QStringLiteral("Başarılı")},
        {QStringLiteral("WARNING"), QStringLiteral("Uyarı")},
        {QStringLiteral("ERROR"), QStringLiteral("Hata")},
        {QStringLiteral("CREATED"), QStringLiteral("Oluşturuldu")},
        {QStringLiteral("PENDING"), QStringLiteral("Provider Sonucu Bekleniyor")},
        {QStringLiteral("SUCCEEDED"), QStringLiteral("Başarılı")},
        {QStringLiteral("REFUNDED"), QStringLiteral("Tam İade Edildi")},
        {QStringLiteral("PARTIALLY_REFUNDED"), QStringLiteral("Kısmi İade Edildi")},
        {QStringLiteral("RUNNING"), QStringLiteral("Yedekleniyor")},
        {QStringLiteral("SIMULATED"), QStringLiteral("Simülasyon Tamamlandı")},
        {QStringLiteral("HOURLY"), QStringLiteral("Saatlik")},
        {QStringLiteral("DAILY"), QStringLiteral("Günlük")},
        {QStringLiteral("WEEKLY"), QStringLiteral("Haftalık")},
        {QStringLiteral("REAL"), QStringLiteral("Gerçek Yedek")},
        {QStringLiteral("SIMULATE"), QStringLiteral("Simülasyon")},
        {QStringLiteral("LOCAL"), QStringLiteral("Korvane Sunucusu")},
        {QStringLiteral("S3_COMPATIBLE"), QStringLiteral("S3 Uyumlu Bulut")},
        {QStringLiteral("SANDBOX"), QStringLiteral("Test Ortamı")},
        {QStringLiteral("GENERIC_HTTP"), QStringLiteral("Harici Sağlayıcı")},
    };
    return table;
}

// Holds just the codes a backup run words in its own way or must pin down; others fall through to
// statusTable(). Pairs such as "SUCCEEDED" and "SUCCESS" share a label, so both spellings must be
// changed together.
const PanelCodeTable &backupRunTable()
{
    static const PanelCodeTable table{
        {QStringLiteral("PENDING"), QStringLiteral("Yedekleme Kuyruğunda")},
        {QStringLiteral("QUEUED"), QStringLiteral("Yedekleme Kuyruğunda")},
        {QStringLiteral("RUNNING"), QStringLiteral("Yedekleniyor")},
        {QStringLiteral("SUCCEEDED"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("SUCCESS"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("FAILED"), QStringLiteral("Başarısız")},
        {QStringLiteral("ERROR"), QStringLiteral("Başarısız")},
        {QStringLiteral("SIMULATED"), QStringLiteral("Simülasyon Tamamlandı")},
    };
    return table;
}

// Plain Unicode upper case (QString's is not locale-bound): "i" becomes "I", never "İ", so a
// code typed in lower case still finds its row.
QString codeOf(const QString &text) { return text.trimmed().toUpper(); }

// Goes through the text overload, so a JSON value and a plain string end up as the same key: "
// pending " becomes "PENDING" either way.
QString codeOf(const Json &value) { return codeOf(toQString(jsonText(value))); }

// Expects a code that codeOf() has already normalised; it does no trimming or case change itself.
// constFind() leaves the table as it is on a miss, and the fallback then makes a label from the
// code, or "-" from an empty one that has no row.
QString lookUp(const PanelCodeTable &table, const QString &code)
{
    const auto it = table.constFind(code);
    return it != table.constEnd() ? *it : systemOpsHumanizeCode(code);
}

} // namespace

// "SMS_DELIVERY_LOG" gives "SMS Delivery LOG": the pieces of three characters stay, and "DELIVERY"
// keeps its first letter while the rest goes to lower case. The first letter is not raised, so the
// capitals at the start of a word rely on the input; "refund" passed in directly stays "refund".
QString systemOpsHumanizeCode(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("-");
    QStringList words;
    // Empty pieces are dropped, so leading or doubled underscores add no extra blanks:
    // "_BANK__POS" gives "Bank POS".
    for (const QString &piece : code.split(u'_', Qt::SkipEmptyParts)) {
        // Short pieces are usually acronyms (SMS, API, POS) and stay as written.
        if (piece.size() < 4)
            words.append(piece);
        else
            words.append(piece.left(1) + piece.mid(1).toLower());
    }
    // Nothing but underscores leaves no word either.
    return words.isEmpty() ? QStringLiteral("-") : words.join(u' ');
}

QString systemOpsStatusText(const Json &value) { return systemOpsCodeText(statusTable(), value); }

// The code is normalised once and tried in two tables. "RUNNING" is found in the backup table,
// "REFUNDED" only in the shared one, and "PARTIAL_COPY" in neither, so it comes out as "Partial
// Copy".
QString backupRunStatusText(const QString &status)
{
    const QString code = codeOf(status);
    const auto it = backupRunTable().constFind(code);
    return it != backupRunTable().constEnd() ? *it : lookUp(statusTable(), code);
}

// The bare table has neither normalising nor a fallback; a caller that searches it directly
// instead of through systemOpsCodeText() has to handle both.
const PanelCodeTable &systemOpsEntities()
{
    static const PanelCodeTable table{
        {QStringLiteral("FINANCE_BANK_ACCOUNT"), QStringLiteral("Banka Hesabı")},
        {QStringLiteral("FINANCE_BANK_TRANSACTION"), QStringLiteral("Banka Hareketi")},
        {QStringLiteral("SMS_TEMPLATE"), QStringLiteral("SMS Şablonu")},
        {QStringLiteral("SMS_MESSAGE"), QStringLiteral("SMS Mesajı")},
        {QStringLiteral("INAPP_NOTIFICATION"), QStringLiteral("Uygulama Bildirimi")},
        {QStringLiteral("VIRTUAL_POS_ACCOUNT"), QStringLiteral("Sanal POS Hesabı")},
        {QStringLiteral("PAYMENT_INTENT"), QStringLiteral("Online Tahsilat")},
        {QStringLiteral("PAYMENT_REFUND"), QStringLiteral("Online Tahsilat İadesi")},
        {QStringLiteral("BACKUP_DESTINATION"), QStringLiteral("Yedek Hedefi")},
        {QStringLiteral("BACKUP_POLICY"), QStringLiteral("Yedekleme Planı")},
        {QStringLiteral("BACKUP_RUN"), QStringLiteral("Yedekleme Çalışması")},
        {QStringLiteral("BACKUP_RESTORE_DRILL"), QStringLiteral("Kurtarma Testi")},
    };
    return table;
}

// Keys are whole action codes, with no matching by prefix. An action without a row still shows,
// but in the words of its code: "BACKUP_POLICY_DELETED" becomes "Backup Policy Deleted" rather
// than a Turkish sentence.
const PanelCodeTable &systemOpsAuditActions()
{
    static const PanelCodeTable table{
        {QStringLiteral("FINANCE_BANK_ACCOUNT_CREATED"), QStringLiteral("Banka hesabı oluşturuldu")},
        {QStringLiteral("FINANCE_BANK_ACCOUNT_UPDATED"), QStringLiteral("Banka hesabı güncellendi")},
        {QStringLiteral("FINANCE_BANK_TRANSACTION_MANUAL_CREATED"),
         QStringLiteral("Manuel banka hareketi oluşturuldu")},
        {QStringLiteral("FINANCE_BANK_TRANSACTION_MATCHED"), QStringLiteral("Banka hareketi cari ile eşleştirildi")},
        {QStringLiteral("FINANCE_BANK_TRANSACTION_MATCH_REVERSED"), QStringLiteral("Banka eşleştirmesi geri alındı")},
        {QStringLiteral("NOTIFICATION_SMS_TEMPLATE_CREATED"), QStringLiteral("SMS şablonu oluşturuldu")},
        {QStringLiteral("NOTIFICATION_SMS_QUEUED"), QStringLiteral("SMS gönderim kuyruğuna alındı")},
        {QStringLiteral("NOTIFICATION_INAPP_CREATED"), QStringLiteral("Uygulama içi bildirim oluşturuldu")},
        {QStringLiteral("VIRTUAL_POS_ACCOUNT_CREATED"), QStringLiteral("Sanal POS hesabı oluşturuldu")},
        {QStringLiteral("VIRTUAL_POS_INTENT_CREATED"), QStringLiteral("Online tahsilat oluşturuldu")},
        {QStringLiteral("VIRTUAL_POS_PAYMENT_SUCCEEDED"), QStringLiteral("Sanal POS tahsilatı başarılı")},
        {QStringLiteral("VIRTUAL_POS_REFUND_SUCCEEDED"), QStringLiteral("Sanal POS iadesi tamamlandı")},
        {QStringLiteral("BACKUP_DESTINATION_CREATED"), QStringLiteral("Yedek hedefi oluşturuldu")},
        {QStringLiteral("BACKUP_POLICY_CREATED"), QStringLiteral("Yedekleme planı oluşturuldu")},
        {QStringLiteral("BACKUP_RUN_REQUESTED"), QStringLiteral("Yedekleme çalıştırıldı")},
        {QStringLiteral("BACKUP_RESTORE_DRILL_RECORDED"), QStringLiteral("Kurtarma testi sonucu kaydedildi")},
    };
    return table;
}

// Works for a table from elsewhere too, provided its keys are in capitals, since the value is put
// in capitals before the search.
QString systemOpsCodeText(const PanelCodeTable &table, const Json &value) { return lookUp(table, codeOf(value)); }

} // namespace korvane
