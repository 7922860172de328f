/*
 * Turns the raw bytes of a guest-list file into the UTF-8 text the CSV parser reads, and answers
 * two questions about that text. toUtf8 picks the encoding from a leading byte-order mark: UTF-16
 * goes through fromUtf16, and everything else is checked line by line as UTF-8. Either path
 * reports the first bad line. positionAt maps a byte offset in the converted text to a line and
 * character column for messages, and delimiterOf guesses the separator from the first line that is
 * not blank. Every helper ends lines at LF, CR LF or a lone CR, so line numbers from the encoding
 * checks agree with those from positionAt.
 */
#include "guest_list_text.h"

#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace velloria {

namespace {


bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    // Input shorter than the prefix never matches, so a one-byte file is read as UTF-8.
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// The line (from 1) that ends before index, lines ending at LF, CR LF or a lone CR; for bytes and
// for UTF-16 code units alike.
template <typename Text>
qsizetype lineBefore(const Text &text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n'
            || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

// The first line holding a byte that is not UTF-8, or a zero byte. Lines are checked one by one:
// LF and CR never occur inside a multi-byte sequence, so a split there cuts none.
std::optional<qsizetype> invalidUtf8Line(QByteArrayView text)
{
    qsizetype line = 1;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArrayView part = text.sliced(start, end - start);
        // A fresh decoder for each line, so nothing left from an earlier line affects this one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(part);
        // Zero bytes decode without error but are refused as well.
        if (decoder.hasError() || part.contains('\0'))
            return line;
        // CR LF is one break: the LF is stepped over so it does not start a second, empty line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
        ++line;
    }
    return std::nullopt;
}

// The first code unit that is an unpaired surrogate or a zero.
std::optional<qsizetype> invalidUtf16Unit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is passed over whole; a high surrogate with no low one after it, or a lone
        // low one, falls through to the check below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.isNull())
            return i;
    }
    return std::nullopt;
}

QString notUtf8(qsizetype line)
{
    return GuestListText::tr("line %1: the text is not valid UTF-8").arg(line);
}

QString notUtf16(qsizetype line)
{
    return GuestListText::tr("line %1: the text is not valid UTF-16").arg(line);
}

Result<QByteArray> fromUtf16(QByteArrayView body, QStringDecoder::Encoding encoding)
{
    // An odd trailing byte is kept out of decoding so it is not read as half a character; it is
    // reported last, on the final line.
    const QByteArrayView whole = body.first(body.size() - body.size() % 2);
    // The byte-order mark is already off: a second one is text.
    QStringDecoder decoder(encoding,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(whole);
    if (const auto unit = invalidUtf16Unit(text))
        return Error{notUtf16(lineBefore(text, *unit))};
    if (decoder.hasError())
        return Error{notUtf16(1)};
    if (whole.size() != body.size())
        return Error{notUtf16(lineBefore(text, text.size()))};
    return text.toUtf8();
}

bool isBlankLineAt(QByteArrayView text, qsizetype at)
{
    // True when only spaces and tabs come before the next line break or the end; an index at or
    // past the end counts as blank.
    for (; at < text.size(); ++at) {
        if (text[at] == '\n' || text[at] == '\r')
            return true;
        if (text[at] != ' ' && text[at] != '\t')
            return false;
    }
    return true;
}

} // namespace

Result<QByteArray> GuestListText::toUtf8(QByteArrayView bytes)
{
    // The two UTF-16 marks are checked before the UTF-8 one and dropped before decoding; a UTF-8
    // mark is dropped and the rest checked like unmarked text.
    if (startsWith(bytes, "\xFF\xFE"))
        return fromUtf16(bytes.sliced(2), QStringDecoder::Utf16LE);
    if (startsWith(bytes, "\xFE\xFF"))
        return fromUtf16(bytes.sliced(2), QStringDecoder::Utf16BE);
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (const auto line = invalidUtf8Line(bytes))
        return Error{notUtf8(*line)};
    return bytes.toByteArray();
}

GuestListText::Position GuestListText::positionAt(QByteArrayView utf8, qsizetype offset)
{
    Position position;
    for (qsizetype i = 0; i < offset && i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            ++position.line;
            position.column = 1;
        } else if ((uchar(c) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

char GuestListText::delimiterOf(QByteArrayView utf8)
{
    qsizetype at = 0;
    // Blank lines are skipped up to and past their break byte; a CR LF takes two rounds, the LF
    // then being seen as a blank line of its own.
    while (at < utf8.size() && isBlankLineAt(utf8, at)) {
        while (at < utf8.size() && utf8[at] != '\n' && utf8[at] != '\r')
            ++at;
        ++at;
    }
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    qsizetype tabs = 0;
    // quoted flips at every quote, so a doubled quote inside a field flips twice and stays quoted,
    // and a line break inside quotes does not end the header line.
    bool quoted = false;
    for (; at < utf8.size(); ++at) {
        const char c = utf8[at];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    // Only a strict majority wins, so 2 commas against 2 semicolons, or a line with none of the
    // three, gives a comma.
    if (semicolons > commas && semicolons > tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

} // namespace velloria
