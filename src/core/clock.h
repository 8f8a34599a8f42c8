#pragma once

#include <QDateTime>

namespace korvane {

// Time as the application sees it; tests inject a fixed or stepping clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time
    QDateTime nowUtc() const { return now().toUTC(); }
    virtual qint64 microsSinceEpoch() const { return now().toMSecsSinceEpoch() * 1000 + microsFraction(); }

    // The process-wide clock; tests may replace it with their own.
    static Clock &instance();
    static void setInstance(Clock *clock); // nullptr restores the system clock

protected:
    virtual qint64 microsFraction() const { return 0; }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    // One read of the system time, without making a local time of it first (stamps are asked
    // for once per waiting change a read lays).
    qint64 microsSinceEpoch() const override;

protected:
    qint64 microsFraction() const override;
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }
    void advanceMs(qint64 ms) { m_at = m_at.addMSecs(ms); }

private:
    QDateTime m_at;
};

} // namespace korvane
