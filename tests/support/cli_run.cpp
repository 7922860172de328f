/*
 * Runs a program to completion in a copy of this process's environment. The copy has every
 * VELLORIA_ variable removed and VELLORIA_SETTINGS pointed at a settings file that does not exist.
 * It returns the exit code and both outputs, each read as UTF-8.
 */
#include "cli_run.h"

#include <QProcess>

namespace velloria::test {

CliRun runCli(const QString &program, const QStringList &arguments, int timeoutMs)
{
    return runCli(program, arguments, {}, timeoutMs);
}

CliRun runCli(const QString &program, const QStringList &arguments,
              const QHash<QString, QString> &extra, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList keys = environment.keys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("VELLORIA_")))
            environment.remove(key);
    }
    // Set before `extra` is applied, so a caller's own VELLORIA_SETTINGS replaces this one.
    environment.insert(QStringLiteral("VELLORIA_SETTINGS"), QStringLiteral("/nonexistent.ini"));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that fails to start also ends up here. Either way the default CliRun comes back,
    // with exit code -1 and empty output.
    if (!process.waitForFinished(timeoutMs))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace velloria::test
