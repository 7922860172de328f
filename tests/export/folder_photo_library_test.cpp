/*
 * Checks how FolderPhotoLibrary writes bytes into its album folder under the pictures directory.
 * Same-moment saves get separate files, saveImage reports through its callback on a later
 * event-loop turn, a failure to make the album comes back as an error with a message, and bad
 * suffixes or empty data are refused. Each test uses its own TempHome, so the folder starts empty.
 */
#include "platform/services/folder_photo_library.h"

#include "temp_home.h"
#include "wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velloria {
namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FolderPhotoLibraryTest, SavesAtTheSameMomentNeverReplaceAnEarlierFile)
{
    test::TempHome home;
    FolderPhotoLibrary library(home.paths().picturesDir());
    // Every write gets the same moment, so names cannot differ by time and the library must pick a
    // new name when one is taken.
    const QDateTime moment(QDate(2026, 12, 13), QTime(20, 30, 5));

    QStringList paths;
    for (const char *bytes : {"first", "second", "third"}) {
        const Result<QString> saved = library.write(bytes, QStringLiteral("png"), moment);
        ASSERT_TRUE(saved) << qPrintable(saved.error().message);
        paths.append(*saved);
    }
    // Three files with their own contents show that no save overwrote an earlier one.
    EXPECT_EQ(QDir(home.paths().picturesDir() + QStringLiteral("/Velloria")).entryList(QDir::Files)
                  .size(),
              3);
    EXPECT_EQ(readFile(paths[0]), "first");
    EXPECT_EQ(readFile(paths[1]), "second");
    EXPECT_EQ(readFile(paths[2]), "third");
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral(".png")));
}

TEST(FolderPhotoLibraryTest, ReportsSuccessOnALaterTurn)
{
    test::TempHome home;
    FolderPhotoLibrary library(home.paths().picturesDir());
    // The outer optional records whether the callback ran; the inner one holds the error and stays
    // empty on success.
    std::optional<std::optional<Error>> answer;
    library.saveImage("\x89PNG bytes", QStringLiteral("png"),
                      [&](const std::optional<Error> &error) { answer = error; });
    // The callback has not run yet when saveImage returns.
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
    const QStringList files = QDir(library.albumDir()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readFile(library.albumDir() + u'/' + files.first()), QByteArray("\x89PNG bytes"));
}

TEST(FolderPhotoLibraryTest, ReportsAnErrorWhenTheAlbumCannotBeMade)
{
    test::TempHome home;
    // A file where the Pictures folder should be.
    QFile blocker(home.file(QStringLiteral("Pictures")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    FolderPhotoLibrary library(home.paths().picturesDir());
    std::optional<std::optional<Error>> answer;
    library.saveImage("bytes", QStringLiteral("jpg"),
                      [&](const std::optional<Error> &error) { answer = error; });
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE((*answer)->message.isEmpty());
}

TEST(FolderPhotoLibraryTest, RefusesNamesThatCouldLeaveTheAlbum)
{
    test::TempHome home;
    FolderPhotoLibrary library(home.paths().picturesDir());
    // A suffix that walks up the tree, an empty one and one with a space are each refused with a
    // failed Result.
    for (const QString &suffix : {QStringLiteral("png/../../x"), QString(), QStringLiteral("p g")})
        EXPECT_FALSE(library.write("bytes", suffix)) << qPrintable(suffix);
    // Empty data is refused even with a valid suffix.
    EXPECT_FALSE(library.write({}, QStringLiteral("png")));
}

} // namespace
} // namespace velloria
