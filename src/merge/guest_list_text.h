#pragma once

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QByteArrayView>

namespace velloria {

// The text of a guest list as the CSV parser reads it: UTF-8 without a byte-order mark, whatever
// encoding the file came in, and the places in it that errors point at.
class GuestListText {
    Q_DECLARE_TR_FUNCTIONS(GuestListText)

public:
    // A line and a column, both from 1; the column counts characters, not bytes.
    struct Position {
        qsizetype line = 1;
        qsizetype column = 1;
    };

    // UTF-8 (a byte-order mark dropped) as it is, UTF-16 with a byte-order mark converted. Text
    // that is not valid in its encoding, or holds a zero byte (UTF-16 without a byte-order mark
    // does), is refused with its line.
    static Result<QByteArray> toUtf8(QByteArrayView bytes);
    // Where the byte at offset is. Lines end at LF, CR LF or a lone CR.
    static Position positionAt(QByteArrayView utf8, qsizetype offset);
    // Comma, semicolon or tab: whichever occurs most outside quotes on the first line that is not
    // blank, and a comma on a tie or when none does.
    static char delimiterOf(QByteArrayView utf8);
};

} // namespace velloria
