/*
 * Tests OutputFile::save, which returns an empty optional on success and an Error otherwise. A
 * regular file is replaced through a rename, which shows up as a new inode. A FIFO or character
 * device is written in place and keeps its file type. A full device surfaces the operating
 * system's error text.
 */
#include "platform/system/output_file.h"

#include "full_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using velloria::Error;
using velloria::OutputFile;

namespace {

// Ignores stat's return value; the struct starts zeroed either way.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

TEST(OutputFile, ARegularFileIsReplacedWholeByRenaming)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier, longer file");
    old.close();
    // If the inode differs after saving, the path now names a new file rather than the old one
    // truncated and rewritten.
    const ino_t before = statOf(path).st_ino;

    EXPECT_EQ(OutputFile::save(path, "new"), std::nullopt);
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("new"));
    EXPECT_NE(statOf(path).st_ino, before);
}

TEST(OutputFile, AFifoIsWrittenThroughAndNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.png"));
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    // A reader that is already there lets the writer open without waiting.
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(OutputFile::save(path, "through the pipe"), std::nullopt);
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read returns -1, which is clamped to 0. The array is then empty and the comparison
    // fails cleanly.
    EXPECT_EQ(QByteArray(buffer, int(qMax<ssize_t>(n, 0))), QByteArray("through the pipe"));
    EXPECT_TRUE(S_ISFIFO(statOf(path).st_mode));
}

TEST(OutputFile, AFullDeviceReportsItsError)
{
    QTemporaryDir dir;
    const QString full = velloria::test::fullDevice(dir);
    const std::optional<Error> error = OutputFile::save(full, "bytes");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("No space left on device"));
    EXPECT_TRUE(S_ISCHR(statOf(full).st_mode));
}

TEST(OutputFile, AMissingFolderFailsToOpenAndLeavesNothing)
{
    QTemporaryDir dir;
    OutputFile file(dir.filePath(QStringLiteral("no/such/card.png")));
    EXPECT_TRUE(file.open());
    // No partial folders or temporary file may be left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
