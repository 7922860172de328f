/*
 * Writes, checks and deletes the three launcher files under the configuration folder, plus the
 * link that enables the timer. The Exec and ExecStart lines quote the program path with each
 * format's own escapes. programOfExecStart() reverses the systemd escaping, so installedProgram()
 * can read back which program an existing service runs. belongToAnotherProgram() uses that path to
 * stop a run that is not installed from rewriting or deleting an installed program's launchers.
 */
#include "reminder_launchers.h"

#include "platform/system/launcher_program.h"
#include "platform/system/output_file.h"
#include "platform/system/pending_reminders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velloria {

namespace {

// A program path as the one quoted argument of a desktop entry's Exec key: the quoting rule
// escapes four characters with a backslash, then the string rule doubles every backslash.
QString desktopExecProgram(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        // For example, `/a"b` becomes `"/a\\"b"`, and the backslash in `a\b` becomes four
        // backslashes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QStringLiteral("\\\\");
        quoted += c == u'\\' ? QStringLiteral("\\\\") : QString(c);
    }
    // A literal "%" is doubled because desktop-entry field codes begin with "%".
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// The same for a systemd ExecStart line: C escapes inside double quotes, "$" and "%" doubled.
QString systemdExecProgram(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // "$" and "%" start systemd variable and specifier expansion, so both are doubled. For
    // example, `/x/$a%b` becomes `"/x/$$a%%b"`.
    quoted.replace(u'$', QStringLiteral("$$"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// The program of an ExecStart line that systemdExecProgram() wrote, or empty.
QString programOfExecStart(const QString &unit)
{
    // The key includes the leading newline, so ExecStart must start a line and cannot be the
    // file's first line, which serviceUnit() ensures.
    const QString key = QStringLiteral("\nExecStart=\"");
    const qsizetype start = unit.indexOf(key);
    if (start < 0)
        return QString();
    QString program;
    for (qsizetype i = start + key.size(); i < unit.size(); ++i) {
        const QChar c = unit.at(i);
        if (c == u'"')
            return program;
        if (c == u'\n')
            return QString();
        const QChar next = i + 1 < unit.size() ? unit.at(i + 1) : QChar();
        // Only the escapes systemdExecProgram() writes are undone: `\"`, `\\`, `$$` and `%%`. For
        // example, `"/a\"b$$c"` reads back as `/a"b$c`. A newline before the closing quote, or
        // text that ends without one, gives an empty result.
        const bool escaped = c == u'\\' ? next == u'"' || next == u'\\'
                                        : (c == u'$' || c == u'%') && next == c;
        program += escaped ? unit.at(++i) : c;
    }
    return QString();
}

std::optional<Error> writeIfDifferent(const QString &path, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    // The sizes are compared first, so a file of another length is never read. A file that already
    // matches is left untouched.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size()
        && existing.readAll() == bytes)
        return std::nullopt;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Error{QStringLiteral("The folder of %1 cannot be created").arg(path)};
    return OutputFile::save(path, bytes);
}

} // namespace

ReminderLaunchers::ReminderLaunchers(QString configHome, QString program, bool programInstalled)
    : m_configHome(std::move(configHome)),
      m_program(std::move(program)),
      m_programInstalled(programInstalled)
{
}

ReminderLaunchers ReminderLaunchers::forThisProgram()
{
    const LauncherProgram program = LauncherProgram::forThisProcess();
    return ReminderLaunchers(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), program.path,
        program.installed);
}

QString ReminderLaunchers::path(const QString &relative) const
{
    return QDir(m_configHome).filePath(relative);
}

QString ReminderLaunchers::autostartEntry() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velloria reminders\n"
                          "Comment=Shows today's countdown reminders\n"
                          "Exec=%1 --deliver-reminders\n"
                          "Icon=velloria\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopExecProgram(m_program));
}

QString ReminderLaunchers::serviceUnit() const
{
    return QStringLiteral("[Unit]\n"
                          "Description=Velloria countdown reminders\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%1 --deliver-reminders\n")
        .arg(systemdExecProgram(m_program));
}

QString ReminderLaunchers::timerUnit() const
{
    // Persistent catches up a midnight the machine was off or asleep for; the few seconds
    // keep clear of the day's first instant.
    return QStringLiteral("[Unit]\n"
                          "Description=Velloria countdown reminders, daily after midnight\n"
                          "\n"
                          "[Timer]\n"
                          "OnCalendar=*-*-* 00:00:05\n"
                          "Persistent=true\n"
                          "AccuracySec=1s\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n");
}

QString ReminderLaunchers::installedProgram() const
{
    QFile file(path(ServiceFile));
    // A file over the cap is not read at all. Otherwise at most MaxUnitBytes are read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxUnitBytes)
        return QString();
    return programOfExecStart(QString::fromUtf8(file.read(MaxUnitBytes)));
}

bool ReminderLaunchers::belongToAnotherProgram() const
{
    // An installed program always takes the launchers over.
    if (m_programInstalled)
        return false;
    const QString other = installedProgram();
    const QFileInfo info(other);
    // True only when the service names a different path that still exists as an executable file. A
    // build run from another path leaves alone a service that names an existing installed program,
    // but takes over one whose program is gone.
    return !other.isEmpty() && other != m_program && info.isFile() && info.isExecutable();
}

std::optional<Error> ReminderLaunchers::install() const
{
    if (m_configHome.isEmpty())
        return Error{QStringLiteral("There is no configuration folder to install reminders in")};
    if (belongToAnotherProgram()) {
        qCInfo(lcReminders).noquote()
            << QStringLiteral("The reminder launchers stay with %1").arg(installedProgram());
        return std::nullopt;
    }
    // The files are written in this order and the loop stops at the first error, so files written
    // before it stay in place.
    for (const auto &[file, text] : {std::pair{AutostartFile, autostartEntry()},
                                     std::pair{ServiceFile, serviceUnit()},
                                     std::pair{TimerFile, timerUnit()}}) {
        if (std::optional<Error> error = writeIfDifferent(path(file), text))
            return error;
    }
    // What `systemctl --user enable` does: the timer is wanted by timers.target from the
    // next login on.
    const QString link = path(TimerLink);
    // If the link already points at this timer file, there is nothing to do. Otherwise whatever is
    // in the link's place is removed and replaced.
    if (QFileInfo(link).symLinkTarget() == path(TimerFile))
        return std::nullopt;
    QFile::remove(link);
    if (!QDir().mkpath(QFileInfo(link).absolutePath()) || !QFile::link(path(TimerFile), link))
        return Error{QStringLiteral("The timer cannot be enabled at %1").arg(link)};
    return std::nullopt;
}

void ReminderLaunchers::remove() const
{
    if (m_configHome.isEmpty() || belongToAnotherProgram())
        return;
    // A failed removal is ignored. The link is removed before the file it points to.
    for (const QString &file : {TimerLink, AutostartFile, ServiceFile, TimerFile})
        QFile::remove(path(file));
}

bool ReminderLaunchers::isInstalled() const
{
    // The service file is not checked, and the link only has to be a symlink, wherever it points.
    return QFileInfo::exists(path(AutostartFile)) && QFileInfo::exists(path(TimerFile))
        && QFileInfo(path(TimerLink)).isSymLink();
}

} // namespace velloria
