// Typed numbers and dates: the one reader of each, and the store's own times, which two readers
// read (the store's form read by hand, anything else through Qt's ISO reader).
#include "fuzzCheck.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "core/json.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QDateTime>
#include <QString>

#include <cmath>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<double> number = panelReadTypedNumber(text))
        fuzz::check(std::isfinite(*number), "a typed number is finite");
    panelReadNumber(Json(text.toStdString()));
    panelReadDateTime(Json(text.toStdString()));

    // A stored time, once read, is written back in the store's form and read again to the same
    // millisecond; the store's form is also what Qt's ISO reader reads.
    if (const std::optional<QDateTime> at = parseOfflineTime(text)) {
        fuzz::check(at->isValid(), "a read time is valid");
        const qint64 ms = at->toMSecsSinceEpoch();
        // Years the store writes: 0001 to 9999.
        if (at->date().year() >= 1 && at->date().year() <= 9999) {
            const QString stored = offlineTimestamp(ms * 1000);
            const std::optional<QDateTime> again = parseOfflineTime(stored);
            fuzz::check(again && again->toMSecsSinceEpoch() == ms, "a stored time reads back");
            const QDateTime iso = QDateTime::fromString(stored.left(23) + u'Z', Qt::ISODateWithMs);
            fuzz::check(iso.isValid() && iso.toMSecsSinceEpoch() == ms, "the two readers agree");
        }
    }
    return 0;
}
