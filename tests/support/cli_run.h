#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velloria::test {

// What a finished command printed and how it exited; exitCode -1 when it did not finish in time.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a built program (velloria-cli) with settings that cannot leak in from the machine: no
// settings file and no VELLORIA_ overrides from the environment.
CliRun runCli(const QString &program, const QStringList &arguments, int timeoutMs = 60000);
// The same with these variables set on top (a VELLORIA_ setting, a settings file).
CliRun runCli(const QString &program, const QStringList &arguments,
              const QHash<QString, QString> &environment, int timeoutMs = 60000);

} // namespace velloria::test
