/*
 * Turns a warehouse record, the user's rights and a chosen menu value into plain texts, colours
 * and entries, without touching a widget or sending anything. The functions share no state and
 * meet through the status string: warehouseCardStatus() normalises it, and the look and the menu
 * compare it exactly, so a raw status from the record must pass through there first. The
 * lower-case menu values lead to the question, which names the upper-case status to send.
 */
#include "layouts/panelPage/modules/stock/warehouseModuleRules.h"

#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

namespace {

constexpr quint32 kGreen = 0xFF10B981;
constexpr quint32 kAmber = 0xFFF59E0B;

} // namespace

QString warehouseCardStatus(const Json &warehouse)
{
    // Upper-casing first lets "passive" match PASSIVE in the exact comparisons that follow.
    const QString status = panelUpper(panelValue(jsonMember(warehouse, "status"), QString()));
    return status.isEmpty() ? QStringLiteral("ACTIVE") : status;
}

WarehouseStatusLook warehouseStatusLook(const QString &status)
{
    if (status == QLatin1String("ACTIVE"))
        return {QStringLiteral("Aktif"), kGreen, false};
    if (status == QLatin1String("PASSIVE"))
        return {QStringLiteral("Pasif"), kAmber, false};
    // Colour 0 leaves the chip to the theme, and this is the one look that fades the card.
    if (status == QLatin1String("ARCHIVED"))
        return {QStringLiteral("Arşivde"), 0, true};
    // An unknown status is shown under its own code, green and not faded.
    return {status, kGreen, false};
}

QString warehouseCardName(const Json &warehouse)
{
    return panelMapValue(warehouse, {QStringLiteral("name"), QStringLiteral("warehouseName")});
}

QString warehouseCardDetail(const Json &warehouse, const std::vector<Json> &balances, bool stockRead)
{
    const QString separator = QStringLiteral("  •  ");
    const bool isDefault = jsonMember(warehouse, "isDefault") == Json(true);
    QString detail = panelMapValue(warehouse, {QStringLiteral("code"), QStringLiteral("warehouseCode")}) + separator
                     + panelMapValue(warehouse, {QStringLiteral("city")}) + separator
                     + (isDefault ? QStringLiteral("Varsayılan Depo") : QStringLiteral("Depo"));
    if (!stockRead)
        return detail;
    const QString id = panelMapValue(warehouse, {QStringLiteral("id")});
    int items = 0;
    // Rows are counted, not quantities: three rows of this warehouse give "3 stok kalemi" even if
    // one of them holds nothing.
    for (const Json &row : balances) {
        if (toQString(jsonText(jsonMember(row, "warehouseId"))) == id)
            ++items;
    }
    return detail + separator + QString::number(items) + QStringLiteral(" stok kalemi");
}

std::optional<QString> warehouseCardId(const Json &warehouse)
{
    const QString id = panelMapValue(warehouse, {QStringLiteral("id")});
    // "-" is the placeholder for a missing value, so it must not pass as an id. Trimming serves
    // the check only; the id is returned as it was read.
    if (id == QLatin1String("-") || id.trimmed().isEmpty())
        return std::nullopt;
    return id;
}

std::vector<WarehouseMenuEntry> warehouseMenuEntries(const QString &status, bool manage, bool sync)
{
    std::vector<WarehouseMenuEntry> entries;
    if (manage)
        entries.push_back({QStringLiteral("Depoyu Düzenle"), QStringLiteral("edit")});
    if (sync)
        entries.push_back({QStringLiteral("MYS AltYapı Sağlayıcı ile Senkronize Et"), QStringLiteral("sync")});
    if (!manage)
        return entries;
    // The empty entry is the divider. It never ends the menu: ACTIVE is followed by passive and
    // archive, PASSIVE by active and archive, ARCHIVED by active alone.
    entries.push_back({});
    if (status != QLatin1String("ACTIVE"))
        entries.push_back({QStringLiteral("Aktifleştir"), QStringLiteral("active")});
    if (status == QLatin1String("ACTIVE"))
        entries.push_back({QStringLiteral("Pasife Al"), QStringLiteral("passive")});
    if (status != QLatin1String("ARCHIVED"))
        entries.push_back({QStringLiteral("Arşivle"), QStringLiteral("archive")});
    return entries;
}

// Maps the menu value to the status to send, "archive" to "ARCHIVED" for instance; a value that
// changes no status, such as "edit", gives none.
std::optional<WarehouseStatusQuestion> warehouseStatusQuestion(const QString &value, const QString &warehouseName)
{
    if (value == QLatin1String("active"))
        return WarehouseStatusQuestion{QStringLiteral("Depoyu Aktifleştir"),
                                       warehouseName + QStringLiteral(" tekrar aktif hale getirilsin mi?"),
                                       QStringLiteral("Aktifleştir"), QStringLiteral("ACTIVE")};
    if (value == QLatin1String("passive"))
        return WarehouseStatusQuestion{QStringLiteral("Depoyu Pasife Al"),
                                       warehouseName
                                           + QStringLiteral(
                                               " pasife alınsın mı? Stok ve hareket geçmişi korunacaktır."),
                                       QStringLiteral("Pasife Al"), QStringLiteral("PASSIVE")};
    if (value == QLatin1String("archive"))
        return WarehouseStatusQuestion{
            QStringLiteral("Depoyu Arşivle"),
            warehouseName + QStringLiteral(" arşivlensin mi? ERP kayıt bütünlüğü için depo kalıcı olarak silinmez."),
            QStringLiteral("Arşivle"), QStringLiteral("ARCHIVED")};
    return std::nullopt;
}

} // namespace korvane
