#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace velloria {

// Countdowns as an iCalendar file (RFC 5545) that any calendar imports: one all-day event per
// countdown, its UID the countdown's id. Lines end in CRLF and are folded at 75 octets; text
// values are escaped.
class CountdownCalendar {
public:
    struct Event {
        QString uid;
        QString summary;
        QDate day;
    };

    // `stamp` is when the file is made (DTSTAMP).
    static QByteArray ics(const QList<Event> &events, const QDateTime &stamp);

    // A TEXT value with backslash, semicolon, comma and line breaks escaped.
    static QString escaped(const QString &text);
    // One content line, folded so that no line exceeds 75 octets (CRLF excluded) and no UTF-8
    // character is split; ends in CRLF.
    static QByteArray folded(const QString &line);
};

} // namespace velloria
