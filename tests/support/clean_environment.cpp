/*
 * Prepares the environment of a test process. It drops every VELLORIA_ variable, creates one
 * temporary root, and points HOME, the XDG folders and VELLORIA_HOME at fresh folders beneath that
 * root. It also defaults the Qt media backend. The constructor exits the whole process when the
 * root cannot be made, so no test goes on against the real home folder.
 */
#include "clean_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velloria::test {

namespace {

// Returns the name of each environ entry that starts with VELLORIA_, meaning the part before the
// first '='.
QList<QByteArray> velloriaVariables()
{
    QList<QByteArray> names;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (variable.startsWith("VELLORIA_"))
            names.append(variable.left(variable.indexOf('=')));
    }
    return names;
}

} // namespace

CleanEnvironment::CleanEnvironment()
    : m_root(QDir::tempPath() + QStringLiteral("/velloria-tests-XXXXXX"))
{
    // Collected first: unsetting while walking `environ` would skip entries.
    for (const QByteArray &name : velloriaVariables())
        qunsetenv(name.constData());
    if (!m_root.isValid()) {
        std::fprintf(stderr, "Could not make a temporary home for the tests: %s\n",
                     qPrintable(m_root.errorString()));
        // Exits rather than throwing, so the tests do not start with the real home folders still
        // in place.
        std::exit(1);
    }
    const struct {
        const char *variable;
        const char *folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"VELLORIA_HOME", "velloria"},
    };
    // The XDG folders lie under the temporary home ("home/.config"), and mkpath creates any
    // missing parents. Each path is encoded into the file-system encoding before it goes into the
    // environment.
    for (const auto &folder : folders) {
        const QString path = m_root.filePath(QString::fromLatin1(folder.folder));
        QDir().mkpath(path);
        qputenv(folder.variable, QFile::encodeName(path));
    }
    // Videos play through the media backend the app chooses at its start
    // (VideoView::preferBundledDecoders), before any screen makes a video view.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace velloria::test
