#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace velloria {

class Clock;

// Keeps generated pictures in one folder under dated names ("Invitation14-12-2026 09:05:03.png").
// A picture is written whole under a temporary name beside its final one and then linked in under
// a name nothing has yet, so a second picture within the same second becomes
// "… 09:05:03 2.png" and no file, device or FIFO already there is ever replaced.
class InvitationStore {
public:
    static constexpr int MaxNumber = 1000;

    InvitationStore(QString folder, const Clock &clock);

    // "<documents>/AiInvitations".
    static QString folderIn(const QString &documentsDir);
    // The name for a picture made at `time`; number 2 and up goes before the extension.
    static QString fileName(const QDateTime &time, int number = 1);

    // The stored file's path.
    Result<QString> store(const QByteArray &bytes) const;

private:
    QString m_folder;
    const Clock &m_clock;
};

} // namespace velloria
