/*
 * Sets up crash notes in configure(): a report the last run left is read and moved aside, then the
 * report path and lead text are copied into fixed buffers and handlers for five fatal signals are
 * installed. The handler writes only from those prepared buffers, then restores the default
 * handling and raises the signal again, so the process still ends as that signal would have ended
 * it.
 */
#include "crash_reporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velloria {

Q_LOGGING_CATEGORY(lcCrash, "velloria.crash")

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// The handler may only use async-signal-safe calls, so everything it writes is prepared here.
char g_reportPath[4096];
char g_reportLead[128];

// Appends the decimal digits of a non-negative value, collected last digit first and copied back
// in reverse; digits that do not fit in size are dropped and the buffer stays terminated. Example:
// 42 collects "24" and appends "42".
void appendNumber(char *buffer, size_t size, long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < int(sizeof digits));
    size_t length = strlen(buffer);
    while (n > 0 && length + 1 < size)
        buffer[length++] = digits[--n];
    buffer[length] = '\0';
}

void onFatalSignal(int signalNumber)
{
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        char line[256];
        line[0] = '\0';
        strncat(line, g_reportLead, sizeof line - 1);
        strncat(line, " stopped on signal ", sizeof line - strlen(line) - 1);
        appendNumber(line, sizeof line, signalNumber);
        strncat(line, " at unix time ", sizeof line - strlen(line) - 1);
        appendNumber(line, sizeof line, long(time(nullptr)));
        strncat(line, "\n", sizeof line - strlen(line) - 1);
        [[maybe_unused]] const ssize_t written = ::write(fd, line, strlen(line));
        ::close(fd);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

std::optional<QString> CrashReporter::configure(const QString &reportDir)
{
    QDir().mkpath(reportDir);
    const QString path = QDir(reportDir).filePath(reportFileName());

    std::optional<QString> previous;
    QFile last(path);
    if (last.open(QIODevice::ReadOnly)) {
        previous = QString::fromUtf8(last.readAll()).trimmed();
        last.close();
        // Kept under another name rather than deleted, so the report can still be sent along.
        const QString kept = QDir(reportDir).filePath(QStringLiteral("previous-crash.txt"));
        QFile::remove(kept);
        QFile::rename(path, kept);
        qCWarning(lcCrash).noquote() << "The last run of Velloria ended unexpectedly:" << *previous;
    }

    const QByteArray encoded = QFile::encodeName(path);
    // A path that does not fit with its terminator leaves the handlers uninstalled, yet the
    // previous report is still returned.
    if (size_t(encoded.size()) >= sizeof g_reportPath) {
        qCWarning(lcCrash) << "Crash reports are off: the report path is too long";
        return previous;
    }
    memcpy(g_reportPath, encoded.constData(), size_t(encoded.size()) + 1);
    const QByteArray lead = "Velloria " VELLORIA_VERSION;
    memcpy(g_reportLead, lead.constData(), size_t(lead.size()) + 1);
    for (const int s : fatalSignals)
        std::signal(s, onFatalSignal);
    return previous;
}

void CrashReporter::uninstall()
{
    for (const int s : fatalSignals)
        std::signal(s, SIG_DFL);
}

} // namespace velloria
