#pragma once

#include "platform/system/result.h"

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
// mark, or UTF-16 with one; comma, semicolon or tab as the delimiter, told from the header line;
// blank lines skipped. A malformed file is refused with its line and column ("line 4, column
// 12: ..."), counted from 1.
class GuestListReader {
public:
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;
    static constexpr qsizetype MaxRows = 100'000;

    static Result<GuestList> parse(QByteArrayView bytes);
    // A regular file of at most MaxBytes, read and parsed.
    static Result<GuestList> read(const QString &path);
};

} // namespace velloria
