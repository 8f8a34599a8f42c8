#pragma once

// Local time for tests whose answers depend on it. A test that reads or writes local dates sets
// its zone itself (usually in initTestCase), so the program gives the same answers run on its own
// on any computer as it does under CTest.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace korvane::test {

// Makes `zone` the program's local time from here on: an IANA name such as "Europe/Istanbul" or
// a POSIX rule such as "<+03>-3".
inline void useTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}

// `zone` while it lives; the zone in force before it (or none) afterwards, even when a check in
// between fails and leaves the test function early.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone) : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ"))
    {
        useTimeZone(zone);
    }
    ~ScopedTimeZone()
    {
        if (m_wasSet) {
            useTimeZone(m_before);
        } else {
            qunsetenv("TZ");
#ifdef Q_OS_WIN
            _tzset();
#else
            tzset();
#endif
        }
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_wasSet;
    QByteArray m_before;
};

} // namespace korvane::test
