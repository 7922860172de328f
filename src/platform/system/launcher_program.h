#pragma once

#include <QString>
#include <QStringList>

namespace velloria {

// Which program the reminder launchers run, and whether this run is an installed program that
// may point them at itself.
//
// The path is `velloria` as found on the PATH when that is this very program (the stable name a
// package or an update keeps, e.g. /usr/bin/velloria, rather than where it links to), else this
// program's absolute path. A run counts as installed unless VELLORIA_HOME is set, or the program
// lies under a temporary folder, or a folder above it holds CMakeCache.txt (a build tree): such a
// run is a developer's or a test's, and its launchers would stop working once the build or the
// copy goes.
struct LauncherProgram {
    struct Environment {
        QString searchPath;         // as in PATH
        QStringList scratchFolders; // temporary folders
        bool customHome = false;    // VELLORIA_HOME is set
    };

    static Environment currentEnvironment();
    static LauncherProgram locate(const QString &running, const Environment &environment);
    static LauncherProgram forThisProcess();

    QString path;
    bool installed = true;
};

} // namespace velloria
