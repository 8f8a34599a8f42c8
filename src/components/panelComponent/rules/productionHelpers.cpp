/*
 * Gives the production, subcontract, material and quality codes their Turkish labels, writes
 * quantities as text for forms, and checks the quantities of a quality sample. Each label method
 * keeps its own table, built on the first call, and leaves the look-up to labelOf. Quantity text
 * is tested against panelReadTypedNumber, the reader for typed numbers, so a change to how that
 * reads points and commas also changes what is written here.
 */
#include "components/panelComponent/rules/productionHelpers.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace korvane {

namespace {

QString labelOf(const QHash<QString, QString> &labels, const Json &value)
{
    // Only null becomes "-". Other values are looked up untrimmed, so a code with spaces around it
    // misses the table and comes back with them.
    if (value.is_null())
        return QStringLiteral("-");
    const QString text = toQString(jsonText(value));
    // QString::toUpper does not follow the user's locale, so "in_progress" gives "IN_PROGRESS"
    // with a plain "I" even on a Turkish system.
    return labels.value(text.toUpper(), text);
}

} // namespace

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
    return labelOf(labels, value);
}

QString subcontractStatusText(const Json &value)
{
    // The tables stay separate because the same code reads differently in each: IN_PROGRESS is
    // "Fason İşlemde" here, "Üretimde" for a work order and "Kontrol Ediliyor" for an inspection.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("MATERIAL_SENT"), QStringLiteral("Malzeme Gönderildi")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("Fason İşlemde")},
        {QStringLiteral("PARTIAL"), QStringLiteral("Kısmi Kabul")},
        {QStringLiteral("COMPLETED"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal Edildi")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return labelOf(labels, value);
}

QString productionDecimalText(double value)
{
    // The 'f' format rules out an exponent, and the shortest precision gives just enough digits to
    // read back as the same double, so 0.1 does not grow a tail of digits.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    // The text is read back the way a form would read it. "2.5" gives 2.5 and keeps its point;
    // "1.125" gives 1125, which differs from the value, so the point becomes a comma.
    if (panelReadTypedNumber(text) != value)
        text.replace(u'.', u',');
    return text;
}

QString productionRemainderText(double remainder)
{
    // With 10 planned and 7.5 used the form offers "2.5"; with 12 used the remainder is -2 and it
    // offers "0".
    return remainder > 0 ? productionDecimalText(remainder) : QStringLiteral("0");
}

QString materialUsageTypeText(const Json &value)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("CONSUMPTION"), QStringLiteral("Sarf")},
        {QStringLiteral("SCRAP"), QStringLiteral("Fire")},
    };
    return labelOf(labels, value);
}

QString materialUsageStatusText(const Json &value)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("POSTED"), QStringLiteral("Stoka İşlendi")},
        {QStringLiteral("REVERSED"), QStringLiteral("Geri Alındı")},
    };
    return labelOf(labels, value);
}

QString qualityStatusText(const Json &value)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("Kontrol Ediliyor")},
        {QStringLiteral("APPROVED"), QStringLiteral("Onaylandı")},
        {QStringLiteral("REJECTED"), QStringLiteral("Reddedildi")},
        {QStringLiteral("CONDITIONAL"), QStringLiteral("Şartlı Onay")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return labelOf(labels, value);
}

QString qualityInspectionTypeText(const Json &value)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("INCOMING"), QStringLiteral("Girdi Kontrolü")},
        {QStringLiteral("IN_PROCESS"), QStringLiteral("Üretim İçi Kontrol")},
        {QStringLiteral("FINAL"), QStringLiteral("Final Kontrol")},
        {QStringLiteral("OUTGOING"), QStringLiteral("Sevk Öncesi Kontrol")},
    };
    return labelOf(labels, value);
}

bool qualityQuantityIsValid(const Json &sample, const Json &accepted, const Json &rejected)
{
    // The text as the server or the form gave it; "nan" reads, and fails every comparison below.
    const auto read = [](const Json &value) {
        if (value.is_number())
            return value.get<double>();
        bool ok = false;
        const double parsed = toQString(jsonText(value)).trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    };
    const double s = read(sample);
    const double a = read(accepted);
    const double r = read(rejected);
    if (std::isnan(s) || std::isnan(a) || std::isnan(r))
        return false;
    // The small margin absorbs rounding in the sum: 0.1 + 0.2 comes out slightly above 0.3 as
    // doubles, yet must fit a sample of 0.3. An unreadable sample counts as 0 and fails `s > 0`,
    // while an unreadable accepted or rejected quantity passes as 0.
    return s > 0 && a >= 0 && r >= 0 && a + r <= s + 0.000001;
}

} // namespace korvane
