#pragma once

#include <QDate>
#include <QTime>

namespace store {

// The local clock. The program reads the real one; tests hand in a fixed one.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;     // local date
    virtual QTime timeOfDay() const = 0; // local time
    virtual QTime utcTimeOfDay() const = 0;
    // How far the local time is ahead of UTC now, in seconds (behind: negative).
    virtual int utcOffsetSeconds() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
    QTime timeOfDay() const override { return QTime::currentTime(); }
    QTime utcTimeOfDay() const override;
    int utcOffsetSeconds() const override;
};

class FixedClock final : public Clock
{
public:
    FixedClock(QDate date, QTime time, QTime utcTime = QTime(), int utcOffsetSeconds = 0)
        : m_date(date), m_time(time), m_utc(utcTime), m_offset(utcOffsetSeconds)
    {
    }
    QDate today() const override { return m_date; }
    QTime timeOfDay() const override { return m_time; }
    QTime utcTimeOfDay() const override { return m_utc.isValid() ? m_utc : m_time; }
    int utcOffsetSeconds() const override { return m_offset; }
    void setUtcOffsetSeconds(int seconds) { m_offset = seconds; }

private:
    QDate m_date;
    QTime m_time;
    QTime m_utc;
    int m_offset = 0;
};

} // namespace store
