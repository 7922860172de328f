/*
 * Works out which path the reminder launchers should run and whether this run counts as installed.
 * locate() does the deciding from a given running path and Environment, so tests can pass their
 * own. currentEnvironment() reads the real PATH, the temporary folders and VELLORIA_HOME, and
 * forThisProcess() joins the two for the running binary.
 */
#include "launcher_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace velloria {

namespace {

const QString ProgramName = QStringLiteral("velloria");

bool isUnder(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The folder is compared in its canonical form and followed by a slash, so /tmp matches /tmp/a
    // but not /tmpdata; a folder that does not exist gives an empty root and matches nothing.
    return !root.isEmpty() && (path == root || path.startsWith(root + u'/'));
}

bool isInBuildTree(const QString &program)
{
    // The climb starts at the program's own folder and ends when cdUp() fails at the filesystem
    // root.
    for (QDir folder = QFileInfo(program).absoluteDir();; ) {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return true;
        if (!folder.cdUp())
            return false;
    }
}

} // namespace

LauncherProgram::Environment LauncherProgram::currentEnvironment()
{
    // QDir::tempPath() is often /tmp itself; the duplicate entry does no harm, since only whether
    // any folder matches is asked.
    return {qEnvironmentVariable("PATH"), {QDir::tempPath(), QStringLiteral("/tmp")},
            !qEnvironmentVariableIsEmpty("VELLORIA_HOME")};
}

LauncherProgram LauncherProgram::locate(const QString &running, const Environment &environment)
{
    const QString canonical = QFileInfo(running).canonicalFilePath();
    // Until a match on the search path is found, the absolute path of the running file is kept;
    // `installed` is recomputed below.
    LauncherProgram program{QFileInfo(running).absoluteFilePath(), true};
    const QString onPath = QStandardPaths::findExecutable(
        ProgramName, environment.searchPath.split(u':', Qt::SkipEmptyParts));
    // Comparing canonical paths lets a link such as /usr/bin/velloria count as this program while
    // the path keeps the link's own name.
    if (!onPath.isEmpty() && !canonical.isEmpty()
        && QFileInfo(onPath).canonicalFilePath() == canonical)
        program.path = onPath;
    // A running path that cannot be resolved (empty canonical) never counts as installed.
    program.installed = !environment.customHome && !canonical.isEmpty()
        && !isInBuildTree(canonical)
        && std::none_of(environment.scratchFolders.cbegin(), environment.scratchFolders.cend(),
                        [&canonical](const QString &folder) { return isUnder(canonical, folder); });
    return program;
}

LauncherProgram LauncherProgram::forThisProcess()
{
    return locate(QCoreApplication::applicationFilePath(), currentEnvironment());
}

} // namespace velloria
