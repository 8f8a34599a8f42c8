/*
 * Turns the server's codes into the Turkish words the user reads, and picks a badge colour from
 * such words. Each method with a table builds it on its first call through panelCodeTable and
 * keeps it for later calls. The look-ups go through panelCodeText, except the one for account
 * movements, which has a fixed fallback text. The badge colour is worked out from the finished
 * text and not from the code, so rewording a status can change its colour.
 */
#include "components/panelComponent/rules/panelStatusTexts.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace korvane {

PanelCodeTable panelCodeTable(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    PanelCodeTable table;
    // The codes are plain ASCII, but the texts hold Turkish letters and have to be read as UTF-8.
    // If a code is listed twice, the later row wins, because insert replaces the earlier text.
    for (const auto &[code, text] : rows)
        table.insert(QString::fromLatin1(code), QString::fromUtf8(text));
    return table;
}

QString panelCodeText(const PanelCodeTable &table, const Json &value)
{
    const QString code = panelValue(value);
    // Only the key is put in capitals. The fallback is the text before that step, so an unknown
    // "Foo" is shown as "Foo" and not as "FOO".
    return table.value(panelUpper(code), code);
}

QString panelStatusText(const Json &value)
{
    // New keys must be written in capitals, or the look-up cannot find them. Codes may share a
    // text (SENT and SUBMITTED both read "Gönderildi"), so a text cannot be turned back into its
    // code.
    static const PanelCodeTable table = panelCodeTable({
        {"ACTIVE", "Aktif"},
        {"PASSIVE", "Pasif"},
        {"ARCHIVED", "Arşivde"},
        {"SUSPENDED", "Askıda"},
        {"LEFT", "Firmadan Ayrıldı"},
        {"DRAFT", "Taslak"},
        {"READY", "Hazır"},
        {"SENDING", "Gönderiliyor"},
        {"SENT", "Gönderildi"},
        {"DELIVERED", "Teslim Edildi"},
        {"ACCEPTED", "Kabul Edildi"},
        {"REJECTED", "Reddedildi"},
        {"FAILED", "Hata"},
        {"CANCEL_REQUESTED", "İptal Bekliyor"},
        {"CANCELLED", "İptal Edildi"},
        {"PENDING_PAYMENT", "Ödeme Bekliyor"},
        {"PENDING", "Bekliyor"},
        {"CREATED", "Oluşturuldu"},
        {"PAID", "Ödendi"},
        {"COMPLETED", "Tamamlandı"},
        {"NEW", "Yeni"},
        {"CONFIRMED", "Onaylandı"},
        {"PREPARING", "Hazırlanıyor"},
        {"SHIPPED", "Sevk Edildi"},
        {"SUBMITTED", "Gönderildi"},
        {"APPROVED", "Onaylandı"},
        {"EXPIRED", "Süresi Doldu"},
        {"CONVERTED", "Dönüştürüldü"},
        {"VOIDED", "Geri Alındı"},
        {"REFUNDED", "İade Edildi"},
        {"PARTIAL_REFUND", "Kısmi İade"},
    });
    return panelCodeText(table, value);
}

QString panelAccountTypeText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({
        {"CUSTOMER", "Müşteri"},
        {"SUPPLIER", "Tedarikçi"},
        {"BOTH", "Müşteri + Tedarikçi"},
        {"PERSONNEL", "Personel"},
    });
    return panelCodeText(table, value);
}

QString panelBalanceSideText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({
        {"RECEIVABLE", "Alacağınız"},
        {"PAYABLE", "Borcunuz"},
        {"CLOSED", "Dengede"},
    });
    return panelCodeText(table, value);
}

QString panelUnitText(const Json &value)
{
    // The e-document unit codes the forms and the catalogue use, named as the products name them.
    static const PanelCodeTable table = panelCodeTable({
        {"C62", "Adet"},
        {"KGM", "Kg"},
        {"GRM", "Gram"},
        {"TNE", "Ton"},
        {"LTR", "Litre"},
        {"MTR", "Metre"},
        {"MTK", "m²"},
        {"MTQ", "m³"},
        {"HUR", "Saat"},
        {"DAY", "Gün"},
        {"MON", "Ay"},
        {"PR", "Çift"},
        {"SET", "Set"},
        {"BX", "Kutu"},
        {"PA", "Paket"},
        {"KWH", "kWh"},
    });
    return panelCodeText(table, value);
}

QString panelUnitName(const QString &unit)
{
    const QString trimmed = unit.trimmed();
    // A blank unit returns before the look-up, which would turn it into "-".
    return trimmed.isEmpty() ? trimmed : panelUnitText(Json(toStd(trimmed)));
}

QString panelAccountMovementText(const Json &value)
{
    static const PanelCodeTable table = panelCodeTable({
        {"OPENING", "Açılış Bakiyesi"},
        {"SALES_INVOICE", "Satış Faturası"},
        {"PURCHASE_INVOICE", "Alış Faturası"},
        {"COLLECTION", "Tahsilat"},
        {"PAYMENT", "Ödeme"},
        {"DEBIT_ADJUSTMENT", "Borç Düzeltmesi"},
        {"CREDIT_ADJUSTMENT", "Alacak Düzeltmesi"},
        {"REVERSAL", "Ters Kayıt"},
    });
    // The table is read directly because panelCodeText would show an unknown code as it came; here
    // the fallback is the general text.
    return table.value(panelUpper(panelValue(value)), QStringLiteral("Cari Hareketi"));
}

PanelBadgeTone panelStatusBadgeTone(const QString &text)
{
    // Order matters: "İptal Bekliyor" holds both a red and an orange word and is red.
    static const std::pair<PanelBadgeTone, QStringList> groups[] = {
        {PanelBadgeTone::Green,
         {QStringLiteral("aktif"), QStringLiteral("tamam"), QStringLiteral("kabul"), QStringLiteral("ödendi"),
          QStringLiteral("dengede")}},
        {PanelBadgeTone::Red,
         {QStringLiteral("redd"), QStringLiteral("iptal"), QStringLiteral("geri al"), QStringLiteral("hata")}},
        {PanelBadgeTone::Orange,
         {QStringLiteral("taslak"), QStringLiteral("bek"), QStringLiteral("hazırlan"), QStringLiteral("yeni")}},
    };
    // The word lists are in lower case, so the text has to be as well before it is searched.
    const QString lower = panelLower(text);
    for (const auto &[tone, words] : groups) {
        // A word matches anywhere in the text, and the first hit ends the search. "Hazırlanıyor"
        // holds "hazırlan" and is orange, while "Hazır" holds none of the words and falls through
        // to blue.
        for (const QString &word : words) {
            if (lower.contains(word))
                return tone;
        }
    }
    return PanelBadgeTone::Blue;
}

} // namespace korvane
