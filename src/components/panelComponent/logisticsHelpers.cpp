/*
 * Maps logistics codes to Turkish labels and works out usable stock. Label functions that take
 * JSON go through labelOfValue(), which settles null and passes the text on to labelOfText();
 * those that take a text enter at labelOfText() directly. Stock figures are read by pointNumber(),
 * and a reading that fails counts as 0 instead of stopping the caller. Nothing is kept between
 * calls except the constant tables, each built on the first use of its function.
 */
#include "components/panelComponent/logisticsHelpers.h"

#include "components/panelComponent/panelFormat.h"

#include <QHash>

namespace korvane {

namespace {

using LabelTable = QHash<QString, QString>;

// Write codes in capitals here: labelOfText() capitalises the code it searches for, so a key in
// small letters would never be found. Labels are read as UTF-8 because they hold letters such as
// "ş" that Latin-1 lacks. If a code is listed twice, the later label wins.
LabelTable table(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    LabelTable labels;
    for (const auto &[code, label] : rows)
        labels.insert(QString::fromLatin1(code), QString::fromUtf8(label));
    return labels;
}

// QString::toUpper() ignores the system locale, so "pick" becomes "PICK" on a Turkish computer
// too. Blanks are not trimmed: " PICK" finds no label and comes back as it is.
QString labelOfText(const LabelTable &labels, const QString &code) { return labels.value(code.toUpper(), code); }

QString labelOfValue(const LabelTable &labels, const Json &value)
{
    // Only a JSON null becomes "-"; this has to be settled before the value is turned into a text.
    if (value.is_null())
        return QStringLiteral("-");
    return labelOfText(labels, toQString(jsonText(value)));
}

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

// "in_progress" is capitalised and gives "Yolda"; an unlisted "LOST" is shown as "LOST".
QString logisticsRouteStatusText(const Json &value)
{
    static const LabelTable labels = table({{"DRAFT", "Taslak"},
                                            {"PLANNED", "Planlandı"},
                                            {"IN_PROGRESS", "Yolda"},
                                            {"COMPLETED", "Tamamlandı"},
                                            {"CANCELLED", "İptal Edildi"},
                                            {"ARCHIVED", "Arşivde"}});
    return labelOfValue(labels, value);
}

// Takes the text path, so there is no "-" here: an empty code gives an empty label.
QString logisticsStopStatusText(const QString &code)
{
    static const LabelTable labels = table({{"PENDING", "Bekliyor"},
                                            {"ARRIVED", "Adrese Ulaşıldı"},
                                            {"COMPLETED", "Tamamlandı"},
                                            {"SKIPPED", "Atlandı"},
                                            {"FAILED", "Başarısız"}});
    return labelOfText(labels, code);
}

QString logisticsStopTypeText(const Json &value)
{
    static const LabelTable labels = table({{"DELIVERY", "Teslimat"},
                                            {"PICKUP", "Teslim Alma"},
                                            {"SERVICE", "Servis"},
                                            {"CUSTOMER", "Müşteri Ziyareti"},
                                            {"OTHER", "Diğer"}});
    return labelOfValue(labels, value);
}

// Has its own table because the same code reads differently by screen: IN_PROGRESS is "Servis
// Devam Ediyor" for a job but "Yolda" for a route.
QString fieldServiceStatusText(const Json &value)
{
    static const LabelTable labels = table({{"DRAFT", "Taslak"},
                                            {"SCHEDULED", "Planlandı"},
                                            {"DISPATCHED", "Ekip Yolda"},
                                            {"ARRIVED", "Adrese Ulaşıldı"},
                                            {"IN_PROGRESS", "Servis Devam Ediyor"},
                                            {"PAUSED", "Duraklatıldı"},
                                            {"COMPLETED", "Tamamlandı"},
                                            {"CANCELLED", "İptal Edildi"},
                                            {"ARCHIVED", "Arşivde"}});
    return labelOfValue(labels, value);
}

QString fieldServicePriorityText(const Json &value)
{
    static const LabelTable labels =
        table({{"LOW", "Düşük"}, {"NORMAL", "Normal"}, {"HIGH", "Yüksek"}, {"URGENT", "Acil"}});
    return labelOfValue(labels, value);
}

QString handheldSessionStatusText(const Json &value)
{
    static const LabelTable labels = table({{"OPEN", "Açık"},
                                            {"COMPLETED", "Tamamlandı"},
                                            {"REVERSED", "Geri Alındı"},
                                            {"CANCELLED", "İptal Edildi"},
                                            {"ARCHIVED", "Arşivde"}});
    return labelOfValue(labels, value);
}

QString handheldOperationText(const Json &value)
{
    static const LabelTable labels = table(
        {{"COUNT", "Stok Sayımı"}, {"PICK", "Toplama / Çıkış Hazırlığı"}, {"RECEIVE", "Mal Kabul Tarama"}});
    return labelOfValue(labels, value);
}

// The text is not trimmed, so " count" does not pass as a count.
bool handheldIsCount(const QString &operationType) { return panelUpper(operationType) == QLatin1String("COUNT"); }

// A finished task is DONE, whereas a finished stop is COMPLETED; the two tables are not
// interchangeable, and COMPLETED passed here comes back untranslated.
QString fieldServiceTaskStatusText(const QString &code)
{
    static const LabelTable labels = table(
        {{"PENDING", "Bekliyor"}, {"DONE", "Tamamlandı"}, {"SKIPPED", "Atlandı"}, {"FAILED", "Başarısız"}});
    return labelOfText(labels, code);
}

double logisticsAvailableStock(const Json &row)
{
    // Anything but an object, null included, ends here, before its members are read.
    if (!row.is_object())
        return 0.0;
    const Json &available = jsonMember(row, "availableQuantity");
    // Being present is what decides, not being readable: an available quantity of "x" beside a
    // quantity of 10 gives 0, not 10. A null one falls through to the subtraction.
    if (!available.is_null())
        return pointNumber(available);
    // A quantity of 10 with "2.5" reserved gives 7.5; if the reserved quantity is missing or
    // unreadable, the full 10 remains.
    return pointNumber(jsonMember(row, "quantity")) - pointNumber(jsonMember(row, "reservedQuantity"));
}

// The margin absorbs rounding in the subtraction: 0.3 - 0.1 comes out slightly below 0.2 in a
// double, yet a request for 0.2 must fit. A request for 0.20001 still does not.
bool logisticsWithinStock(double requested, double available) { return requested <= available + 0.000001; }

} // namespace korvane
