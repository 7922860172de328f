#pragma once

#include <QDate>
#include <QString>

namespace velloria {

// A local reminder handed to the notification center: shown once, at 00:00 local time of its
// calendar day (year, month and day only; it never repeats). A later request with the same
// identifier replaces it.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    QDate day;

    bool operator==(const NotificationRequest &) const = default;
};

} // namespace velloria
