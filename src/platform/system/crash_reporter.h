#pragma once

#include <QString>

#include <optional>

namespace velloria {

// Notes a crash so the next start can tell: configure() installs handlers for fatal signals that
// write a one-line report into a folder, and returns the report the previous run left, if any.
class CrashReporter {
public:
    static std::optional<QString> configure(const QString &reportDir);
    // Restores the default signal handling (tests).
    static void uninstall();
    static QString reportFileName() { return QStringLiteral("last-crash.txt"); }
};

} // namespace velloria
