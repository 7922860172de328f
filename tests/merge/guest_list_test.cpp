/*
 * Tests GuestListReader, which turns delimited text into a header of column names and rows of
 * values. parse works out the encoding from a byte-order mark, picks the delimiter from the header
 * line, handles quotes, skips blank lines, pads short rows, and refuses bad input with a message
 * that gives its line and, where known, its column. read opens a path, refuses anything that is
 * not a regular file, and caps how much it reads. The parameterised suites list accepted and
 * refused inputs with their exact results. The bounds tests probe the caps on rows, bytes and
 * values at their limit and one past it.
 */
#include "merge/guest_list.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velloria;

namespace {

using Rows = QList<QStringList>;

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray utf16(QStringEncoder::Encoding encoding, const char *text)
{
    // WriteBom puts the byte-order mark in front, which parse needs to tell UTF-16 and its byte
    // order.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(u8(text));
}

struct ListCase {
    const char *name;
    QByteArray bytes;
    QStringList columns;
    Rows rows;
};

class GuestListReads : public ::testing::TestWithParam<ListCase> {};

TEST_P(GuestListReads, ColumnsAndRows)
{
    const Result<GuestList> list = GuestListReader::parse(GetParam().bytes);
    ASSERT_TRUE(list.ok()) << qPrintable(list.error().message);
    EXPECT_EQ(list->columns, GetParam().columns);
    EXPECT_EQ(list->rows, GetParam().rows);
}

const QStringList NameNote{u8("Name"), u8("Note")};
const QStringList NameTable{u8("Name"), u8("Table")};

// Comma, semicolon and tab are each tried as delimiters. CommaOnATie has one semicolon and one
// comma in the header, and the comma wins. In DelimitersInQuotedHeaderNotCounted the quoted comma
// is not counted, so the one semicolon wins. A line holding only a delimiter is a row of two empty
// values, while a wholly blank line is skipped. Header names are trimmed, even inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Csv, GuestListReads,
    ::testing::Values(
        ListCase{"QuotedCommasLineBreaksAndDoubledQuotes",
                 "Name,Note\n\"Smith, Ann\",\"say \"\"hi\"\"\nthen go\"\n", NameNote,
                 Rows{{u8("Smith, Ann"), u8("say \"hi\"\nthen go")}}},
        ListCase{"CrLfAndNoFinalLineBreak", "Name,Table\r\nAnn,1\r\nBob,2", NameTable,
                 Rows{{u8("Ann"), u8("1")}, {u8("Bob"), u8("2")}}},
        ListCase{"Utf8WithBom", "\xEF\xBB\xBFName,Table\nZo\xC3\xAB,1\n", NameTable,
                 Rows{{u8("Zoë"), u8("1")}}},
        ListCase{"Utf16LeWithBom", utf16(QStringEncoder::Utf16LE, "Name;Table\r\nZoë 🎉;1\r\n"),
                 NameTable, Rows{{u8("Zoë 🎉"), u8("1")}}},
        ListCase{"Utf16BeWithBom", utf16(QStringEncoder::Utf16BE, "Name\tTable\nZoë 🎉\t1\n"),
                 NameTable, Rows{{u8("Zoë 🎉"), u8("1")}}},
        ListCase{"SemicolonsWithCommasInValues", "Name;Note\nAnn;tea, no milk\n", NameNote,
                 Rows{{u8("Ann"), u8("tea, no milk")}}},
        ListCase{"TabsWithEmptyValues", "Name\tTable\n\t7\nAnn\t\n", NameTable,
                 Rows{{u8(""), u8("7")}, {u8("Ann"), u8("")}}},
        ListCase{"DelimitersInQuotedHeaderNotCounted", "\"Name, full\";Note\nAnn;a,b,c\n",
                 QStringList{u8("Name, full"), u8("Note")}, Rows{{u8("Ann"), u8("a,b,c")}}},
        ListCase{"CommaOnATie", "Name;Note,Table\nAnn;x,1\n",
                 QStringList{u8("Name;Note"), u8("Table")}, Rows{{u8("Ann;x"), u8("1")}}},
        ListCase{"BlankLinesSkippedRowsOfDelimitersKept", "\nName,Table\n\n\n,\nAnn,1\n\n",
                 NameTable, Rows{{u8(""), u8("")}, {u8("Ann"), u8("1")}}},
        ListCase{"ShortRowsPadded", "Name,Table,Meal\nAnn\nBob,2\n",
                 QStringList{u8("Name"), u8("Table"), u8("Meal")},
                 Rows{{u8("Ann"), u8(""), u8("")}, {u8("Bob"), u8("2"), u8("")}}},
        ListCase{"HeaderNamesTrimmed", " Name ,\" Table \"\nAnn,1\n", NameTable,
                 Rows{{u8("Ann"), u8("1")}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    QByteArray bytes;
    const char *message;
};

class GuestListRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(GuestListRefuses, WithItsMessage)
{
    const Result<GuestList> list = GuestListReader::parse(GetParam().bytes);
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().message, u8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Csv, GuestListRefuses,
    ::testing::Values(
        RefusedCase{"QuoteInsideUnquotedValue", "Name,Note\nAnn,ok\nBob,say \"hi\"\n",
                    "line 3, column 9: a quote in the middle of a value"},
        RefusedCase{"TextAfterClosingQuote", "Name\n\"Ann\" x\n",
                    "line 2, column 5: a quote in the middle of a value"},
        // The column counts characters: "ë" takes two bytes.
        RefusedCase{"QuoteNotClosed", "Name,Note\r\nZo\xC3\xAB,\"open\nstill open\n",
                    "line 2, column 5: a quote is not closed"},
        RefusedCase{"QuoteNotClosedAfterQuotedValues",
                    "Name,Note,Table\n\"Ann\",\"a\nb\",\"\"\"1\n", "line 3, column 4: a quote is not closed"},
        RefusedCase{"RowLongerThanHeader", "Name,Table\n\nAnn,1\n\"Bob\nBrown\",2,3\n",
                    "line 4: the row has more values than the header has columns"},
        RefusedCase{"RepeatedColumnName", "First Name,Table,firstname\nAnn,1,x\n",
                    "Column 3 of the guest list has the same name as column 1: “firstname”."},
        RefusedCase{"EmptyColumnName", "Name, ,Table\nAnn,,1\n",
                    "Column 2 of the guest list has no name."},
        RefusedCase{"HeaderOnly", "Name,Table\n", "The guest list has no guests."},
        RefusedCase{"NothingAtAll", "\n\n", "The guest list has no guests."},
        RefusedCase{"InvalidUtf8", "Name\nAnn\nB\xFFob\n", "line 3: the text is not valid UTF-8"},
        RefusedCase{"OverlongUtf8", "Name\n\xC0\xAE\n", "line 2: the text is not valid UTF-8"},
        RefusedCase{"Utf16WithoutBom", QByteArray("N\0a\0m\0e\0\n\0A\0n\0n\0\n\0", 18),
                    "line 1: the text is not valid UTF-8"},
        RefusedCase{"LoneSurrogateInUtf16", QByteArray("\xFF\xFEN\0\n\0\x00\xD8\n\0", 10),
                    "line 2: the text is not valid UTF-16"}),
    [](const auto &info) { return std::string(info.param.name); });

// A header followed by guests rows of "g", two bytes each.
QByteArray listOf(qsizetype guests, const QByteArray &header = "Name\n")
{
    QByteArray bytes = header;
    for (qsizetype i = 0; i < guests; ++i)
        bytes += "g\n";
    return bytes;
}

TEST(GuestListBounds, GuestsAndValuesUpToTheirCaps)
{
    // Exactly MaxRows guests are accepted, and one more gives a message naming the cap.
    const Result<GuestList> most = GuestListReader::parse(listOf(GuestListReader::MaxRows));
    ASSERT_TRUE(most.ok()) << qPrintable(most.error().message);
    EXPECT_EQ(most->rows.size(), GuestListReader::MaxRows);
    EXPECT_EQ(GuestListReader::parse(listOf(GuestListReader::MaxRows + 1)).error().message,
              u8("The guest list has more than 100,000 guests."));

    // Padding short rows must not let a small file fill memory: 100 columns over 50,000 one-value
    // rows is the most kept.
    QByteArray wide;
    for (int i = 0; i < 100; ++i)
        wide += "c" + QByteArray::number(i) + (i < 99 ? "," : "\n");
    // 100 columns times 50,000 rows is 5,000,000 values once short rows are padded, and that is
    // accepted; 50,001 rows make 5,000,100, which is refused.
    EXPECT_TRUE(GuestListReader::parse(listOf(50'000, wide)).ok());
    EXPECT_EQ(GuestListReader::parse(listOf(50'001, wide)).error().message,
              u8("The guest list has more than 5,000,000 values."));
}

TEST(GuestListBounds, TenMegabytesAndNotAByteMore)
{
    QByteArray bytes = "Name\n";
    const QByteArray row = QByteArray(199, 'x') + '\n';
    // Whole 200-byte rows are added while they fit, and the leftover is filled with a last 'y' row
    // with no line break, so the size is exactly MaxBytes.
    while (bytes.size() + row.size() <= GuestListReader::MaxBytes)
        bytes += row;
    bytes += QByteArray(GuestListReader::MaxBytes - bytes.size(), 'y');
    ASSERT_EQ(bytes.size(), GuestListReader::MaxBytes);
    EXPECT_TRUE(GuestListReader::parse(bytes).ok());

    // One byte past the cap is refused, even though the text is still a valid list.
    bytes += 'y';
    EXPECT_EQ(GuestListReader::parse(bytes).error().message,
              u8("The guest list is larger than 10 MB."));
}

class GuestListFile : public ::testing::Test {
protected:
    // The file is closed when QFile goes out of scope, so it is complete before the path is used.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The directory and its files are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(GuestListFile, ReadsARegularFile)
{
    const Result<GuestList> list = GuestListReader::read(write(u8("guests.csv"), "Name\nAnn\n"));
    ASSERT_TRUE(list.ok()) << qPrintable(list.error().message);
    EXPECT_EQ(list->rows, Rows{{u8("Ann")}});
}

TEST_F(GuestListFile, ReadsNoMoreThanTheCapOfALargerFile)
{
    // The header plus MaxBytes/2+1 rows of two bytes each is over MaxBytes, so read has to report
    // the size.
    const QString path = write(u8("large.csv"), listOf(GuestListReader::MaxBytes / 2 + 1));
    EXPECT_EQ(GuestListReader::read(path).error().message,
              u8("The guest list is larger than 10 MB."));
}

TEST_F(GuestListFile, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    const QString fifo = m_dir.filePath(u8("guests.fifo"));
    // Opening a FIFO for reading waits for a writer, so read must refuse it without opening it, or
    // this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(GuestListReader::read(fifo).error().message,
              fifo + u8(" is not a guest list: it is not a regular file."));
    // A directory gets the same refusal.
    EXPECT_EQ(GuestListReader::read(m_dir.path()).error().message,
              m_dir.path() + u8(" is not a guest list: it is not a regular file."));
    const QString missing = m_dir.filePath(u8("missing.csv"));
    // A path that does not exist gets its own message.
    EXPECT_EQ(GuestListReader::read(missing).error().message,
              u8("The guest list %1 cannot be opened.").arg(missing));
}

} // namespace
