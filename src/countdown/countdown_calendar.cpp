/*
 * Builds an iCalendar text from a list of countdown events. ics writes the fixed calendar header,
 * then one all-day VEVENT block per event, then the footer. Every content line passes through
 * folded, which encodes it to UTF-8, splits it into pieces of at most 75 octets and ends each with
 * CRLF. Text values go through escaped first.
 */
#include "countdown_calendar.h"


namespace velloria {

QString CountdownCalendar::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // These three get a backslash in front, so "a;b,c" becomes "a\;b\,c".
        if (c == u'\\' || c == u';' || c == u',') {
            result += u'\\';
            result += c;
        } else if (c == u'\r') {
            // A CR LF pair is consumed as one break, so "a\r\nb" gives a single \n escape, not
            // two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += QStringLiteral("\\n");
        } else if (c == u'\n') {
            result += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // Other control characters are not allowed in a TEXT value.
            continue;
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray CountdownCalendar::folded(const QString &line)
{
    constexpr qsizetype Limit = 75;
    const QByteArray bytes = line.toUtf8();
    QByteArray result;
    qsizetype start = 0;
    qsizetype room = Limit;
    // For a 200-byte ASCII line this gives 75 bytes, then a space plus 74, then a space plus the
    // remaining 51, so no output line exceeds 75 octets.
    while (bytes.size() - start > room) {
        qsizetype end = start + room;
        // Back up to the first byte of a UTF-8 character.
        while (end > start && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        result += bytes.mid(start, end - start);
        result += "\r\n ";
        start = end;
        room = Limit - 1; // the leading space of a continuation line counts
    }
    result += bytes.mid(start);
    result += "\r\n";
    return result;
}

QByteArray CountdownCalendar::ics(const QList<Event> &events, const QDateTime &stamp)
{
    // One UTC timestamp with the Z suffix, shared by every event in the file.
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QByteArray text;
    for (const char *line : {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Velloria//Countdowns//EN",
                             "CALSCALE:GREGORIAN", "METHOD:PUBLISH"})
        text += folded(QString::fromLatin1(line));
    for (const Event &event : events) {
        text += folded(QStringLiteral("BEGIN:VEVENT"));
        text += folded(QStringLiteral("UID:") + escaped(event.uid));
        text += folded(QStringLiteral("DTSTAMP:") + dtstamp);
        // The end date is exclusive, so an event on 20260314 gets DTEND 20260315 and covers
        // exactly that one day.
        text += folded(QStringLiteral("DTSTART;VALUE=DATE:") + event.day.toString(QStringLiteral("yyyyMMdd")));
        text += folded(QStringLiteral("DTEND;VALUE=DATE:")
                       + event.day.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        text += folded(QStringLiteral("SUMMARY:") + escaped(event.summary));
        text += folded(QStringLiteral("TRANSP:TRANSPARENT"));
        text += folded(QStringLiteral("END:VEVENT"));
    }
    text += folded(QStringLiteral("END:VCALENDAR"));
    return text;
}

} // namespace velloria
