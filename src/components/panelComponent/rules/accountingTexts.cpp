/*
 * Turns accounting codes into Turkish texts and typed dates into the server's form. Each code
 * function keeps a constant table, built on its first call. Four of them leave the lookup to
 * panelCodeText; the source lookup does its own, because an unknown source has to keep its exact
 * spelling.
 */
#include "components/panelComponent/rules/accountingTexts.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QRegularExpression>

namespace korvane {

QString accountingAccountTypeText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({
        {"ASSET", "Varlık"},
        {"LIABILITY", "Borç / Yükümlülük"},
        {"EQUITY", "Özkaynak"},
        {"REVENUE", "Gelir"},
        {"EXPENSE", "Gider"},
    });
    return panelCodeText(table, value);
}

QString accountingNormalBalanceText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({{"DEBIT", "Borç"}, {"CREDIT", "Alacak"}});
    return panelCodeText(table, value);
}

QString accountingJournalStatusText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({{"POSTED", "İşlendi"}, {"REVERSED", "Geri Alındı"}});
    return panelCodeText(table, value);
}

QString accountingPeriodStatusText(const QString &value)
{
    static const PanelCodeTable table = panelCodeTable({{"OPEN", "Açık"}, {"CLOSED", "Kapalı"}});
    // The period status arrives as a QString, so it is wrapped as Json to go through the same
    // lookup as the other codes.
    return panelCodeText(table, Json(toStd(value)));
}

QString accountingSourceText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({
        {"MANUAL_JOURNAL", "Manuel Yevmiye"},
        {"MANUAL_JOURNAL_REVERSAL", "Manuel Yevmiye Geri Alma"},
        {"SALES_INVOICE", "Satış Faturası"},
        {"INVOICE", "Satış Faturası"},
        {"PROFESSIONAL_RECEIPT", "E-SMM"},
        {"SMM", "E-SMM"},
        {"PURCHASE", "Alış Belgesi"},
        {"PURCHASE_INVOICE", "Alış Belgesi"},
        {"PERIOD_CLOSE", "Dönem Kapanışı"},
        {"ACCOUNT_COLLECTION", "Tahsilat"},
        {"COLLECTION", "Tahsilat"},
        {"ACCOUNT_PAYMENT", "Ödeme"},
        {"PAYMENT", "Ödeme"},
        // The other postings that write an entry of their own.
        {"POS_SALE", "Perakende Satış"},
        {"CHEQUE_BILL", "Çek & Senet"},
        {"PRODUCTION", "Üretim"},
        {"MATERIAL_USAGE", "Fire & Sarf"},
        {"BANK_TRANSACTION", "Banka Hareketi"},
        {"STOCK_MOVEMENT", "Stok Hareketi"},
        {"STOCK_COUNT", "Stok Sayımı"},
        {"FIELD_SERVICE", "Saha Servis"},
        {"SUBCONTRACT", "Fason"},
    });
    const QString raw = toQString(jsonText(value));
    // Only an empty text becomes "-". Blanks alone pass this test, miss the table and are shown as
    // they are.
    if (raw.isEmpty())
        return QStringLiteral("-");
    // Trimming and capitals serve the key alone: " invoice " finds "Satış Faturası", while an
    // unknown " abc " comes back with its blanks.
    return table.value(panelUpper(raw.trimmed()), raw);
}

QString accountingApiDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // ASCII digits only: other scripts' digits are not a date the server reads.
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    // There is no end anchor, unlike in dayFirst, so a time may follow the day; left(10) then cuts
    // it off.
    static const QRegularExpression yearFirst(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch()) {
        // The groups are day, month and year. Day and month may have one digit, so each is filled
        // to two with a leading zero.
        return match.captured(3) + u'-' + match.captured(2).rightJustified(2, u'0') + u'-'
               + match.captured(1).rightJustified(2, u'0');
    }
    if (yearFirst.match(trimmed).hasMatch())
        return trimmed.left(10);
    return trimmed;
}

} // namespace korvane
