#pragma once

#include <QDateTime>

namespace velloria {

// Where the current local time comes from; tests hand in a clock they move themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The machine's wall clock in its current time zone.
class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace velloria
