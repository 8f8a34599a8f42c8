/*
 * Measures how long the program takes to its first painted window, and the memory it then holds,
 * and ends the program after printing both. An application-wide event filter watches for the first
 * paint of a top-level widget and defers the report by one turn of the event loop, so it needs
 * QApplication::exec() to be running.
 */
#include "layouts/startupProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace korvane {

namespace {

// Reads the resident size from Linux's /proc: a line "VmRSS:   51200 kB" loses its first 6
// characters, is trimmed and split, and gives 51200. Where the file or the line does not exist the
// result is 0.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

class StartupProbe final : public QObject
{
public:
    // The clock starts with the filter's construction, so time spent before installStartupProbe()
    // is not counted.
    explicit StartupProbe(QObject *parent) : QObject(parent) { m_clock.start(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = event->type() == QEvent::Paint ? qobject_cast<QWidget *>(watched) : nullptr;
        // Child widgets get paint events too; isWindow() lets only top-level ones count. The
        // filter stays installed, and m_seen keeps later paints from reporting again.
        if (!m_seen && widget && widget->isWindow()) {
            m_seen = true;
            // Reported on the next turn of the loop, once the whole frame has been painted.
            QTimer::singleShot(0, this, [this] {
                std::printf("korvane-startup first-paint-ms=%lld rss-kb=%ld\n", m_clock.elapsed(), residentKilobytes());
                // Output to a pipe or a file is usually buffered in blocks; flushing hands the
                // line over at once.
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // False lets each event go on to its receiver, so the probe only observes.
        return false;
    }

private:
    QElapsedTimer m_clock;
    bool m_seen = false;
};

} // namespace

void installStartupProbe(QApplication &app)
{
    if (qEnvironmentVariableIsEmpty("KORVANE_STARTUP_PROBE"))
        return;
    app.installEventFilter(new StartupProbe(&app));
}

} // namespace korvane
