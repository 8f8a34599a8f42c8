/*
 * Turns production values into the text the panel shows, and reads a typed quantity back into a
 * number.
 */
#include "components/panelComponent/productionHelpers.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace korvane {

QString productionStatusText(const Json &value)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("PLANNED"), QStringLiteral("Planlandı")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("Üretimde")},
        {QStringLiteral("PAUSED"), QStringLiteral("Duraklatıldı")},
        {QStringLiteral("COMPLETED"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal Edildi")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    if (value.is_null())
        return QStringLiteral("-");
    const QString text = toQString(jsonText(value));
    // The lookup ignores case but does not trim; an unlisted code is shown as it came.
    return labels.value(text.toUpper(), text);
}

std::optional<double> productionTypedQuantity(const QString &typed)
{
    QString text = typed;
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString productionDecimalText(double value)
{
    // The shortest digits that read back as the same value: 2.5 gives "2.5", 3 gives "3" and then
    // "3.0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString productionRemainderText(double remainder)
{
    return remainder > 0 ? productionDecimalText(remainder) : QStringLiteral("0");
}

} // namespace korvane
