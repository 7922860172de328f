#include "guest_list.h"

#include "guest_list_text.h"
#include "platform/system/regular_file.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>

#include <csv.h>

#include <optional>

namespace velloria {

namespace {

// Short rows are padded, so a header of many columns over many short rows would take far more
// memory than the file; this bounds the values kept to what a full 10 MB file can hold.
constexpr qsizetype MaxValues = 5'000'000;


QString malformed(GuestListText::Position at, const QString &fault)
{
    return GuestListReader::tr("line %1, column %2: %3").arg(at.line).arg(at.column).arg(fault);
}

bool isSpace(char c, char delimiter)
{
    return (c == ' ' || c == '\t') && c != delimiter;
}

bool isBlankChunk(QByteArrayView chunk, char delimiter)
{
    for (const char c : chunk) {
        if (c != '\n' && c != '\r' && !isSpace(c, delimiter))
            return false;
    }
    return true;
}

// Compares column names as guest fields do: case and blanks set aside.
QString columnKey(const QString &name)
{
    QString key;
    for (const QChar c : name) {
        if (!c.isSpace())
            key.append(c);
    }
    return key.toCaseFolded();
}

// One parse of UTF-8 text by libcsv. The text is fed a line at a time (each chunk ends at a CR
// or LF), so a row's first line is known when a row turns out wrong and a cap stops the parse
// early.
class CsvParse {
    Q_DECLARE_TR_FUNCTIONS(GuestListReader)

public:
    CsvParse(QByteArrayView text, char delimiter) : m_text(text), m_delimiter(delimiter)
    {
        csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
        csv_set_delim(&m_parser, uchar(delimiter));
    }
    ~CsvParse() { csv_free(&m_parser); }
    CsvParse(const CsvParse &) = delete;
    CsvParse &operator=(const CsvParse &) = delete;

    Result<GuestList> run()
    {
        qsizetype start = 0;
        while (start < m_text.size() && !m_error) {
            qsizetype end = start;
            while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r')
                ++end;
            end = qMin(end + 1, m_text.size());
            const QByteArrayView chunk = m_text.sliced(start, end - start);
            if (m_betweenRows && !isBlankChunk(chunk, m_delimiter)) {
                m_rowStart = start;
                m_betweenRows = false;
            }
            const size_t parsed =
                csv_parse(&m_parser, chunk.data(), size_t(chunk.size()), onValue, onRowEnd, this);
            if (parsed < size_t(chunk.size()) && !m_error)
                failParse(start + qsizetype(parsed));
            start = end;
        }
        if (!m_error && csv_fini(&m_parser, onValue, onRowEnd, this) != 0 && !m_error)
            m_error = malformed(positionAt(openingQuote()), tr("a quote is not closed"));
        if (m_error)
            return Error{*m_error};
        if (m_list.rows.isEmpty())
            return Error{tr("The guest list has no guests.")};
        return std::move(m_list);
    }

private:
    static void onValue(void *value, size_t size, void *self)
    {
        static_cast<CsvParse *>(self)->addValue(static_cast<const char *>(value), size);
    }
    static void onRowEnd(int, void *self) { static_cast<CsvParse *>(self)->endRow(); }

    void addValue(const char *value, size_t size)
    {
        if (m_error)
            return;
        if (m_header && m_row.size() == m_list.columns.size()) {
            m_error = tr("line %1: the row has more values than the header has columns")
                          .arg(positionAt(m_rowStart).line);
            return;
        }
        m_row.append(m_decoder(QByteArrayView(value, qsizetype(size))));
    }

    void endRow()
    {
        m_betweenRows = true;
        if (m_error)
            return;
        if (!m_header) {
            m_header = true;
            setColumns();
        } else if (m_list.rows.size() == GuestListReader::MaxRows) {
            m_error = tr("The guest list has more than 100,000 guests.");
        } else if ((m_list.rows.size() + 1) * m_list.columns.size() > MaxValues) {
            m_error = tr("The guest list has more than 5,000,000 values.");
        } else {
            m_row.resize(m_list.columns.size());
            m_list.rows.append(m_row);
        }
        m_row.clear();
    }

    void setColumns()
    {
        QHash<QString, qsizetype> seen;
        for (qsizetype i = 0; i < m_row.size(); ++i) {
            const QString name = m_row.at(i).trimmed();
            const QString key = columnKey(name);
            if (key.isEmpty()) {
                m_error = tr("Column %1 of the guest list has no name.").arg(i + 1);
                return;
            }
            if (const auto it = seen.constFind(key); it != seen.cend()) {
                m_error = tr("Column %1 of the guest list has the same name as column %2: “%3”.")
                              .arg(i + 1)
                              .arg(*it + 1)
                              .arg(name);
                return;
            }
            seen.insert(key, i);
            m_list.columns.append(name);
        }
    }

    // libcsv stops at the byte that breaks its rules: a quote inside an unquoted value, or
    // something other than a delimiter after a closing quote (then the quote is the fault).
    void failParse(qsizetype offset)
    {
        if (csv_error(&m_parser) != CSV_EPARSE) {
            m_error = tr("There is not enough memory to read the guest list.");
            return;
        }
        qsizetype quote = offset;
        if (m_text[quote] != '"') {
            while (quote > 0 && isSpace(m_text[quote - 1], m_delimiter))
                --quote;
            if (quote > 0 && m_text[quote - 1] == '"')
                --quote;
            else
                quote = offset;
        }
        m_error = malformed(positionAt(quote), tr("a quote in the middle of a value"));
    }

    // The quote that opened the value still open at the end: the values of its row before it
    // all ended at a delimiter, so the same parse from the row's start, a byte at a time, finds
    // the delimiter that ends the last of them.
    qsizetype openingQuote() const
    {
        struct Count {
            qsizetype values = 0;
        } count;
        csv_parser parser;
        csv_init(&parser, CSV_STRICT);
        csv_set_delim(&parser, uchar(m_delimiter));
        const auto counted = [](void *, size_t, void *data) { ++static_cast<Count *>(data)->values; };
        qsizetype at = m_rowStart;
        while (count.values < m_row.size() && at < m_text.size()) {
            csv_parse(&parser, m_text.data() + at, 1, counted, nullptr, &count);
            ++at;
        }
        csv_free(&parser);
        while (at < m_text.size() && m_text[at] != '"')
            ++at;
        return at;
    }

    GuestListText::Position positionAt(qsizetype offset) const
    {
        return GuestListText::positionAt(m_text, offset);
    }

    QByteArrayView m_text;
    char m_delimiter;
    csv_parser m_parser{};
    GuestList m_list;
    QStringList m_row;
    bool m_header = false;
    bool m_betweenRows = true;
    qsizetype m_rowStart = 0;
    std::optional<QString> m_error;
    // Keeps a value's leading U+FEFF, which QString::fromUtf8 would take for a byte-order mark.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

Result<GuestList> GuestListReader::parse(QByteArrayView bytes)
{
    if (bytes.size() > MaxBytes)
        return Error{tr("The guest list is larger than 10 MB.")};
    const Result<QByteArray> text = GuestListText::toUtf8(bytes);
    if (!text)
        return text.error();
    return CsvParse(*text, GuestListText::delimiterOf(*text)).run();
}

Result<GuestList> GuestListReader::read(const QString &path)
{
    const RegularFile::Read file = RegularFile::read(path, MaxBytes);
    switch (file.failure) {
    case RegularFile::Failure::None:
        return parse(file.bytes);
    case RegularFile::Failure::CannotOpen:
        return Error{tr("The guest list %1 cannot be opened.").arg(path)};
    case RegularFile::Failure::NotRegular:
        return Error{tr("%1 is not a guest list: it is not a regular file.").arg(path)};
    case RegularFile::Failure::TooLarge:
        return Error{tr("The guest list is larger than 10 MB.")};
    case RegularFile::Failure::CannotRead:
        break;
    }
    return Error{tr("The guest list %1 cannot be read.").arg(path)};
}

} // namespace velloria
