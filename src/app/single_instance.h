#pragma once

#include "platform/system/result.h"

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace velloria {

// Keeps one app per person and data folder, so two windows never share the store: the first
// start listens on a local socket, and a later start hands its arguments to it and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process listens and runs the app
        Forwarded, // the running app took the arguments; this process ends
    };

    // A handover larger than this is refused: arguments are a link or two and a few words.
    static constexpr qint64 MaxMessageBytes = 64 * 1024;
    static constexpr int TimeoutMs = 3000;

    // Where the user's own socket folder goes when there is no runtime folder.
    static inline const QString PrivateFolder = QStringLiteral("velloria-instance");

    // The socket for the user running the process and the app's data folder: in the user's
    // runtime folder when there is one, else in PrivateFolder under the cache folder. That one is
    // made mode 0700; an existing one that is a link or someone else's is refused, and one of
    // ours that others may enter is closed to them again.
    static Result<QString> socketName(const QString &dataDir);

    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the arguments to the instance that listens under the name, or starts listening when
    // none does (taking over a name left behind by one that ended without closing it). Starts
    // take turns under a lock file beside the socket, so only one of them ever listens. Nothing
    // is handed to, or taken from, another user's process. An error when neither works; the
    // caller may then run on its own. Blocks up to a few seconds.
    Result<Role> claim(const QStringList &arguments);

signals:
    // The arguments a later start handed over.
    void argumentsReceived(const QStringList &arguments);

private:
    // False when nobody listens under the name; an error when the handover failed midway.
    Result<bool> handOver(const QStringList &arguments) const;
    void takeConnection();
    void readFrom(QLocalSocket *socket);

    QString lockPath() const;

    QString m_name;
    QLocalServer *m_server;
};

} // namespace velloria
