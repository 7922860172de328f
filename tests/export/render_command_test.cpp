/*
 * Runs the built command-line program's render subcommand as a separate process and checks its
 * exit code, its error output and the files it leaves behind. The fixture gives each test a
 * temporary directory. path() names files inside it, and read() returns a file's bytes, or nothing
 * if the file cannot be opened. Success exits 0, wrong usage exits 2, an undecodable document
 * exits 1, and neither failure writes the output file.
 */
#include "cli_run.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using velloria::test::CliRun;

namespace {

class RenderCommand : public ::testing::Test {
protected:
    CliRun render(const QStringList &arguments)
    {
        // VELLORIA_CLI_PATH is defined at build time. "render" is always prepended, so cases list
        // only the subcommand's own arguments.
        return velloria::test::runCli(QStringLiteral(VELLORIA_CLI_PATH),
                                      QStringList{QStringLiteral("render")} + arguments);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // An unreadable or missing file reads as empty bytes, so the checks that follow fail
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // A fresh directory per test keeps output files from leaking between tests.
    QTemporaryDir m_dir;
};

TEST_F(RenderCommand, WritesTheEncodedCardInEachFormat)
{
    const CliRun png = render({QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"),
                               QStringLiteral("png"), QStringLiteral("--out"), path(QStringLiteral("card.png"))});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    const QImage image = QImage::fromData(read(QStringLiteral("card.png")), "PNG");
    // The PNG must decode at the card's pixel size, 1125 by 1591.
    EXPECT_EQ(image.size(), QSize(1125, 1591));

    QList<QByteArray> jpegs;
    for (const QString &quality : {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")}) {
        const QString name = quality + QStringLiteral(".jpg");
        const CliRun run = render({QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"),
                                   QStringLiteral("jpg"), QStringLiteral("--quality"), quality,
                                   QStringLiteral("--out"), path(name)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        jpegs.append(read(name));
        // Each output must start with the bytes every JPEG file begins with.
        EXPECT_TRUE(jpegs.last().startsWith("\xFF\xD8\xFF"));
    }
    // Low must differ from medium, while medium and high must give identical bytes, so these two
    // names lead to the same encoding.
    EXPECT_NE(jpegs.at(0), jpegs.at(1));
    EXPECT_EQ(jpegs.at(1), jpegs.at(2));

    // The format is given in capitals and after --out, so the option's value and its position must
    // both be accepted as given.
    const CliRun pdf = render({QStringLiteral("--file"), QStringLiteral(VELLORIA_RESOURCES_DIR "/WeddingJson2.json"),
                               QStringLiteral("--out"), path(QStringLiteral("card.pdf")),
                               QStringLiteral("--format"), QStringLiteral("PDF")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_TRUE(read(QStringLiteral("card.pdf")).startsWith("%PDF-"));
}

TEST_F(RenderCommand, RefusesWrongUsageWithExitTwoAndWritesNothing)
{
    const QString out = path(QStringLiteral("out.png"));
    // Each case lacks or spoils one thing: --format, the format name, the quality name, --out or
    // its value, the template number, the document file, or the output folder. All share the same
    // out path, so the final check covers every case.
    const QList<QStringList> cases = {
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--out"), out},
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("gif"),
         QStringLiteral("--out"), out},
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("jpg"),
         QStringLiteral("--quality"), QStringLiteral("best"), QStringLiteral("--out"), out},
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("png")},
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("png"),
         QStringLiteral("--out")},
        {QStringLiteral("Birthday"), QStringLiteral("99"), QStringLiteral("--format"), QStringLiteral("png"),
         QStringLiteral("--out"), out},
        {QStringLiteral("--file"), path(QStringLiteral("missing.json")), QStringLiteral("--format"),
         QStringLiteral("png"), QStringLiteral("--out"), out},
        {QStringLiteral("Birthday"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("png"),
         QStringLiteral("--out"), path(QStringLiteral("no/such/folder.png"))},
    };
    for (const QStringList &arguments : cases) {
        const CliRun run = render(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(RenderCommand, DocumentThatDoesNotDecodeExitsOne)
{
    QFile document(path(QStringLiteral("bad.json")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    // Truncated JSON reaches the decoder, so it must fail with exit 1, not as a usage error.
    document.write("{\"document\": [1, 2");
    document.close();
    const CliRun run = render({QStringLiteral("--file"), document.fileName(), QStringLiteral("--format"),
                               QStringLiteral("png"), QStringLiteral("--out"), path(QStringLiteral("bad.png"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.png"))));
}

} // namespace
