#pragma once

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace velloria {

// A guest list as spreadsheets and address books export it: the header row's column names, and
// one row of values a guest, each as long as the header (short rows padded with empty values).
struct GuestList {
    QStringList columns;
    QList<QStringList> rows;

    friend bool operator==(const GuestList &, const GuestList &) = default;
};

// Reads CSV guest lists (RFC 4180 quoting) with libcsv: UTF-8 with or without a byte-order
// mark, or UTF-16 with one; comma, semicolon or tab as the delimiter, told from the header line.
// Column names are trimmed and must be there and distinct with case and blanks set aside; values
// outside quotes lose their leading and trailing blanks. Lines that are empty or only blanks are
// skipped; a line of delimiters is a guest with empty values. A malformed file is refused with
// its line and column, counted from 1, the column in characters ("line 4, column 12: a quote is
// not closed"); a row longer than the header, or text invalid in its encoding, with its line.
class GuestListReader {
    Q_DECLARE_TR_FUNCTIONS(GuestListReader)

public:
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;
    static constexpr qsizetype MaxRows = 100'000;

    // Refused beyond the caps: more than MaxBytes, MaxRows guests, or 5,000,000 values (rows by
    // columns, short rows padded), and with no guests at all.
    static Result<GuestList> parse(QByteArrayView bytes);
    // A regular file of at most MaxBytes, read and parsed; a FIFO or device is refused without
    // blocking.
    static Result<GuestList> read(const QString &path);
};

} // namespace velloria
