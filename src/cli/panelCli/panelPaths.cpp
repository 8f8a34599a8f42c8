#include "cli/panelCli/panelPaths.h"

#include <QUrl>

namespace korvane {

bool pathSegmentIsDots(const QString &value) { return !value.isEmpty() && value.count(u'.') == value.size(); }

QString pathSegment(const QString &value)
{
    // A segment of dots alone would be removed by path normalisation, and "%2E" counts as a
    // dot to URL parsers on both ends. Its dots go out as "%252E": the server reads the text
    // "%2E", which names no record and climbs nowhere.
    if (pathSegmentIsDots(value))
        return QString(value).replace(u'.', QStringLiteral("%252E"));
    // ":" is allowed inside a segment and stays: a record made offline is addressed by its
    // local identifier ("offline:…"), which the outbox, its projection and the replay must
    // find in the path as it is.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(":")));
}

QString uriComponentSegment(const QString &value)
{
    if (pathSegmentIsDots(value))
        return pathSegment(value);
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("!*'()")));
}

QString apiPath(std::initializer_list<QString> segments)
{
    QString path;
    for (const QString &segment : segments)
        path += u'/' + pathSegment(segment);
    return path;
}

QString pathBelow(QString path, std::initializer_list<QString> segments)
{
    for (const QString &segment : segments)
        path += u'/' + pathSegment(segment);
    return path;
}

QString companyPath(const QString &companyId, std::initializer_list<QString> segments)
{
    return pathBelow(QStringLiteral("/companies/") + pathSegment(companyId), segments);
}

} // namespace korvane
