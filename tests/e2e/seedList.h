#pragma once

// The seeds a randomized test plays: those asked for in an environment variable ("1-50" or
// "4,9,12", ranges and single seeds mixed), else the everyday ones that run every time.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane::test {

inline QList<quint32> seedsToRun(const char *variable, const QList<quint32> &everyday)
{
    const QString asked = qEnvironmentVariable(variable).trimmed();
    if (asked.isEmpty())
        return everyday;
    QList<quint32> seeds;
    for (const QString &part : asked.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(u'-');
        const quint32 first = range.first().toUInt();
        const quint32 last = range.size() > 1 ? range.last().toUInt() : first;
        for (quint32 seed = first; seed <= last; ++seed)
            seeds.append(seed);
    }
    return seeds;
}

} // namespace korvane::test
