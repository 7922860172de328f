// Any bytes as a guest list. A list the reader accepts must have the shape the merge relies on
// (named, distinct columns; every row as long as the header; the caps held), and must come back
// the same when written out again with every value quoted. Fields are filled from its first row.
#include "merge/guest_fields.h"
#include "merge/guest_list.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace velloria;

QByteArray quoted(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray written(const GuestList &list)
{
    QByteArray bytes;
    const auto writeRow = [&bytes](const QStringList &values) {
        for (qsizetype i = 0; i < values.size(); ++i)
            bytes += (i > 0 ? "," : "") + quoted(values.at(i));
        bytes += "\r\n";
    };
    writeRow(list.columns);
    for (const QStringList &row : list.rows)
        writeRow(row);
    return bytes;
}

void check(const GuestList &list)
{
    if (list.columns.isEmpty() || list.rows.isEmpty() || list.rows.size() > GuestListReader::MaxRows)
        std::abort();
    QSet<QString> names;
    for (const QString &column : list.columns) {
        if (column.trimmed() != column || column.isEmpty())
            std::abort();
        names.insert(column.toCaseFolded().remove(u' '));
    }
    if (names.size() != list.columns.size())
        std::abort();
    for (const QStringList &row : list.rows) {
        if (row.size() != list.columns.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<GuestList> list = GuestListReader::parse(bytes);
    if (!list) {
        if (list.error().message.isEmpty())
            std::abort();
        return 0;
    }
    check(*list);
    const QByteArray out = written(*list);
    if (out.size() <= GuestListReader::MaxBytes) {
        const Result<GuestList> again = GuestListReader::parse(out);
        if (!again || *again != *list)
            std::abort();
    }

    const QString text = QString::fromUtf8(bytes);
    const QStringList names = GuestFields::namesIn(text);
    for (const QString &name : names) {
        if (name.isEmpty() || name.trimmed() != name)
            std::abort();
    }
    const QString filled = GuestFields::fill(text, list->columns, list->rows.first());
    if (names.isEmpty() && filled != text)
        std::abort();
    return 0;
}
