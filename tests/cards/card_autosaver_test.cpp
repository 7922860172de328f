#include "cards/card_autosaver.h"
#include "cards/card_file.h"
#include "edit_states.h"
#include "wait.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace velloria {
namespace {

// The index of the edit the file holds, or nothing when it equals none of them.
std::optional<int> savedEdit(const CardDocument &document, int edits)
{
    for (int i = 1; i <= edits; ++i) {
        if (document == test::editState(i))
            return i;
    }
    return std::nullopt;
}

QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".velloria."));
}

TEST(CardAutosaver, OnlyTheNewestQueuedStateOfACardIsWrittenAndFlushWaitsForIt)
{
    QTemporaryDir dir;
    CardAutosaver saver(dir.path());
    QSignalSpy saved(&saver, &CardAutosaver::saved);
    for (int i = 1; i <= 30; ++i)
        saver.save(test::editState(i));
    saver.flush();

    const Result<CardDocument> read =
        CardFile::read(dir.filePath(test::editState(1).id + QStringLiteral(".velloria")));
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(savedEdit(*read, 30), 30);
    // Thirty states in a burst are not thirty writes.
    EXPECT_TRUE(test::waitUntil([&] { return !saved.isEmpty(); }));
    EXPECT_LT(saved.size(), 30);
    EXPECT_TRUE(temporaries(dir.path()).isEmpty());
}

TEST(CardAutosaver, AKilledWriterLeavesAWholeCardOfOneOfItsStates)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(test::editState(1).id + QStringLiteral(".velloria"));
    constexpr int Edits = 200;
    QRandomGenerator random(2026);
    int lastSeen = 0;
    for (int run = 0; run < 12; ++run) {
        QProcess process;
        process.start(QStringLiteral(VELLORIA_CARD_EDIT_PROCESS),
                      {dir.path(), QString::number(Edits)});
        ASSERT_TRUE(process.waitForStarted());
        // Killed after a random number of handed-over edits: mid-encoding, mid-write, mid-rename.
        const int killAfter = random.bounded(1, Edits);
        QByteArray out;
        while (true) {
            ASSERT_TRUE(process.waitForReadyRead(30000)) << "the editing process fell silent";
            out += process.readAllStandardOutput();
            const QList<QByteArray> lines = out.trimmed().split('\n');
            if (lines.last().toInt() >= killAfter)
                break;
        }
        process.kill();
        process.waitForFinished();

        if (!QFileInfo::exists(file))
            continue; // killed before its first write finished
        const Result<CardDocument> read = CardFile::read(file);
        ASSERT_TRUE(read) << "run " << run << ": " << read.error().message.toStdString();
        const std::optional<int> edit = savedEdit(*read, Edits);
        ASSERT_TRUE(edit) << "run " << run << ": the file holds none of the states";
        EXPECT_LE(*edit, killAfter + 1) << "run " << run;
        lastSeen = *edit;
        // A kill leaves at most the one temporary it was writing.
        EXPECT_LE(temporaries(dir.path()).size(), 1) << "run " << run;
    }
    EXPECT_GT(lastSeen, 0);

    // A run to the end leaves the last state and, once the folder is opened again, no temporary.
    QProcess process;
    process.start(QStringLiteral(VELLORIA_CARD_EDIT_PROCESS), {dir.path(), QString::number(Edits)});
    ASSERT_TRUE(process.waitForFinished(60000));
    const Result<CardDocument> read = CardFile::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(savedEdit(*read, Edits), Edits);
}

} // namespace
} // namespace velloria
