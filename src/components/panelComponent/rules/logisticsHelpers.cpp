/*
 * Maps state and type codes to their Turkish labels and works out how much stock a balance row
 * still offers. Each table is a local static, built on the first call and returned by reference,
 * so that reference stays usable until the program ends. The keys are in capitals because
 * panelCodeLabel upper-cases a code before it looks it up; a key with a small letter would not be
 * found. logisticsAvailableStock gives the figure of one row, and logisticsWithinStock compares a
 * request with such a figure.
 */
#include "components/panelComponent/rules/logisticsHelpers.h"

#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

namespace {

// A number as is; any other value's text with "." as the point (blanks around it allowed), else 0.
double pointNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    bool ok = false;
    const double read = toQString(jsonText(value)).trimmed().toDouble(&ok);
    return ok ? read : 0.0;
}

} // namespace

const PanelCodeTable &logisticsRouteStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"DRAFT", "Taslak"},
        {"PLANNED", "Planlandı"},
        {"IN_PROGRESS", "Yolda"},
        {"COMPLETED", "Tamamlandı"},
        {"CANCELLED", "İptal Edildi"},
        {"ARCHIVED", "Arşivde"},
    });
    return table;
}

const PanelCodeTable &logisticsStopStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"PENDING", "Bekliyor"},
        {"ARRIVED", "Adrese Ulaşıldı"},
        {"COMPLETED", "Tamamlandı"},
        {"SKIPPED", "Atlandı"},
        {"FAILED", "Başarısız"},
    });
    return table;
}

const PanelCodeTable &logisticsStopTypes()
{
    static const PanelCodeTable table = panelCodeTable({
        {"DELIVERY", "Teslimat"},
        {"PICKUP", "Teslim Alma"},
        {"SERVICE", "Servis"},
        {"CUSTOMER", "Müşteri Ziyareti"},
        {"OTHER", "Diğer"},
    });
    return table;
}

const PanelCodeTable &fieldServiceStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"DRAFT", "Taslak"},
        {"SCHEDULED", "Planlandı"},
        {"DISPATCHED", "Ekip Yolda"},
        {"ARRIVED", "Adrese Ulaşıldı"},
        {"IN_PROGRESS", "Servis Devam Ediyor"},
        {"PAUSED", "Duraklatıldı"},
        {"COMPLETED", "Tamamlandı"},
        {"CANCELLED", "İptal Edildi"},
        {"ARCHIVED", "Arşivde"},
    });
    return table;
}

const PanelCodeTable &fieldServicePriorities()
{
    static const PanelCodeTable table = panelCodeTable({
        {"LOW", "Düşük"},
        {"NORMAL", "Normal"},
        {"HIGH", "Yüksek"},
        {"URGENT", "Acil"},
    });
    return table;
}

const PanelCodeTable &handheldSessionStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"OPEN", "Açık"},
        {"COMPLETED", "Tamamlandı"},
        {"REVERSED", "Geri Alındı"},
        {"CANCELLED", "İptal Edildi"},
        {"ARCHIVED", "Arşivde"},
    });
    return table;
}

const PanelCodeTable &handheldOperations()
{
    static const PanelCodeTable table = panelCodeTable({
        {"COUNT", "Stok Sayımı"},
        {"PICK", "Toplama / Çıkış Hazırlığı"},
        {"RECEIVE", "Mal Kabul Tarama"},
    });
    return table;
}

// The type is not trimmed, so "count" passes but " COUNT" does not.
bool handheldIsCount(const QString &operationType) { return panelUpper(operationType) == QLatin1String("COUNT"); }

const PanelCodeTable &fieldServiceTaskStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"PENDING", "Bekliyor"},
        {"DONE", "Tamamlandı"},
        {"SKIPPED", "Atlandı"},
        {"FAILED", "Başarısız"},
    });
    return table;
}

double logisticsAvailableStock(const Json &row)
{
    if (!row.is_object())
        return 0.0;
    const Json &available = jsonMember(row, "availableQuantity");
    // A present 0 counts as an answer: availableQuantity 0 beside quantity 10 gives 0, and the
    // subtraction is not tried.
    if (!available.is_null())
        return pointNumber(available);
    return pointNumber(jsonMember(row, "quantity")) - pointNumber(jsonMember(row, "reservedQuantity"));
}

// Sums of decimals drift: 0.1 + 0.2 is slightly more than 0.3 as a double, and without the margin
// such a request would be refused against a stock of 0.3.
bool logisticsWithinStock(double requested, double available) { return requested <= available + 0.000001; }

} // namespace korvane
