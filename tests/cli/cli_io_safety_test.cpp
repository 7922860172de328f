/*
 * Checks how the CLI writes output to, and reads input from, paths that are not regular files.
 * Output to a FIFO must pass through while the FIFO stays a FIFO, output to /dev/stdout must reach
 * the process's stdout, and a full device must give one error line with the system's message and
 * exit 1. Inputs that are devices, FIFOs, directories or larger than 64 MB must each be refused in
 * one line with exit 1.
 */
#include "cli_run.h"
#include "full_device.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using velloria::test::CliRun;

namespace {

CliRun cli(const QStringList &arguments)
{
    return velloria::test::runCli(QStringLiteral(VELLORIA_CLI_PATH), arguments);
}

// Renders template Birthday 1 as PNG; only the destination path changes between calls.
QStringList renderTo(const QString &out)
{
    return {QStringLiteral("render"), QStringLiteral("Birthday"), QStringLiteral("1"),
            QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"), out};
}

// stat reports the file type at the path, so this shows the FIFO is still there after the write
// and was not replaced by a regular file.
bool isFifo(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The standard eight-byte signature that every PNG file starts with.
const QByteArray PngSignature("\x89PNG\r\n\x1a\n");

TEST(CliOutput, AFifoIsWrittenThroughAndStaysAFifo)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("card.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader opens the FIFO and takes everything until the writer closes it, into a file so
    // that it never waits on this test.
    const QString received = dir.filePath(QStringLiteral("received"));
    QProcess reader;
    reader.setStandardOutputFile(received);
    // The reader is started before the CLI, because opening a FIFO for writing waits until some
    // process has it open for reading.
    reader.start(QStringLiteral("cat"), {fifo});
    ASSERT_TRUE(reader.waitForStarted());

    const CliRun run = cli(renderTo(fifo));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Waits up to 10 s for cat to reach end of file; killing it stops a stuck reader from
    // outliving the test.
    if (!reader.waitForFinished(10000))
        reader.kill();
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(PngSignature)) << bytes.size();
    // More than 10000 bytes shows a whole image arrived, not just a header.
    EXPECT_GT(bytes.size(), 10000);
    EXPECT_TRUE(isFifo(fifo));
    // System is included so the FIFO gets listed; exactly these two entries means no temporary or
    // spare file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{QStringLiteral("card.png"), QStringLiteral("received")}));
}

TEST(CliOutput, DevicesAreWrittenInPlace)
{
    // The encoded bytes, not text: read them as they come.
    QProcess toStdout;
    // Uses QProcess directly rather than runCli, because stdout here carries binary PNG bytes
    // instead of text.
    toStdout.start(QStringLiteral(VELLORIA_CLI_PATH), renderTo(QStringLiteral("/dev/stdout")));
    ASSERT_TRUE(toStdout.waitForFinished(60000));
    EXPECT_EQ(toStdout.exitCode(), 0) << toStdout.readAllStandardError().toStdString();
    EXPECT_TRUE(toStdout.readAllStandardOutput().startsWith(PngSignature));

    QTemporaryDir dir;
    const QString device = velloria::test::fullDevice(dir);
    const CliRun full = cli(renderTo(device));
    EXPECT_EQ(full.exitCode, 1);
    // The message names the device path and the system's text for a full disk.
    EXPECT_EQ(full.err, QStringLiteral("velloria-cli: cannot write %1: No space left on device\n")
                            .arg(device));
    EXPECT_TRUE(QFileInfo(device).exists());
    // The device still exists and is still not a regular file, so it was written in place.
    EXPECT_FALSE(QFileInfo(device).isFile());
}

TEST(CliInput, InputsThatAreNoRegularFileOrTooLargeAreRefusedInOneLine)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("catalog.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile huge(dir.filePath(QStringLiteral("huge.json")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over 64 MiB, which is just past the limit that the catalog case expects to be
    // refused.
    ASSERT_TRUE(huge.resize(64 * 1024 * 1024 + 1)); // sparse: no disk is used
    huge.close();

    // Each case pairs the arguments with the reason that its one-line message must contain.
    const struct {
        QStringList arguments;
        QString why;
    } cases[] = {
        {{QStringLiteral("catalog"), QStringLiteral("/dev/zero")}, QStringLiteral("not a regular file")},
        {{QStringLiteral("template"), fifo}, QStringLiteral("not a regular file")},
        {{QStringLiteral("template"), QStringLiteral(VELLORIA_FIXTURES_DIR)},
         QStringLiteral("not a regular file")},
        {{QStringLiteral("catalog"), huge.fileName()}, QStringLiteral("larger than 64 MB")},
        {{QStringLiteral("layout"), QStringLiteral("--file"), QStringLiteral("/dev/zero")},
         QStringLiteral("not a regular file")},
        {{QStringLiteral("validate"), QStringLiteral("/dev/zero")}, QStringLiteral("not a regular file")},
    };
    for (const auto &c : cases) {
        // Gives each run 20 s, since none of these inputs has an end if it were read through.
        const CliRun run = velloria::test::runCli(QStringLiteral(VELLORIA_CLI_PATH), c.arguments, 20000);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << what;
        EXPECT_EQ(run.err.count(u'\n'), 1) << what << run.err.toStdString();
        // The reason may appear on either stream, so both are searched.
        EXPECT_TRUE(run.err.contains(c.why) || run.out.contains(c.why))
            << what << run.err.toStdString() << run.out.toStdString();
    }
}

} // namespace
