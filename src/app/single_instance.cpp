#include "single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velloria {

namespace {

// A handover is a 32-bit big-endian length, then the arguments in UTF-8, each ended by a zero
// byte (which no command-line argument holds); the listener answers with one byte.
constexpr int HeaderBytes = 4;
constexpr char Accepted = '\x06';

QByteArray encode(const QStringList &arguments)
{
    QByteArray payload;
    for (const QString &argument : arguments) {
        payload += argument.toUtf8();
        payload += '\0';
    }
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << quint32(payload.size());
    return message + payload;
}

QStringList decode(const QByteArray &payload)
{
    QStringList arguments;
    qsizetype start = 0;
    for (qsizetype end = payload.indexOf('\0'); end >= 0; end = payload.indexOf('\0', start)) {
        arguments.append(QString::fromUtf8(payload.mid(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

QString currentUser()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

QString SingleInstance::socketName(const QString &dataDir)
{
    const QByteArray folder =
        QCryptographicHash::hash(dataDir.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name =
        QStringLiteral("velloria-%1-%2").arg(currentUser(), QString::fromLatin1(folder));
    // In the user's own runtime folder nobody else can take the name first; the shared temporary
    // folder is the fallback.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() || !QFileInfo(runtime).isDir() ? name
                                                            : runtime + QLatin1Char('/') + name;
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() = default;

Result<SingleInstance::Role> SingleInstance::claim(const QStringList &arguments)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<bool> handed = handOver(arguments);
        if (!handed)
            return handed.error();
        if (*handed)
            return Role::Forwarded;
        if (m_server->listen(m_name))
            return Role::Primary;
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            break;
        // Taken, yet nobody answered: another start may have just begun listening, so ask once
        // more before treating the name as left behind.
        if (attempt == 1 && QLocalServer::removeServer(m_name) && m_server->listen(m_name))
            return Role::Primary;
    }
    return Error{QStringLiteral("Cannot listen for later starts on %1: %2")
                     .arg(m_name, m_server->errorString())};
}

Result<bool> SingleInstance::handOver(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    const QByteArray message = encode(arguments);
    if (message.size() - HeaderBytes > MaxMessageBytes)
        return Error{QStringLiteral("The arguments are too long to hand to the running Velloria.")};
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(TimeoutMs))
            return Error{QStringLiteral("Velloria is running but did not take the arguments: %1")
                             .arg(socket.errorString())};
    }
    if (!socket.waitForReadyRead(TimeoutMs) || socket.read(1) != QByteArray(1, Accepted))
        return Error{QStringLiteral("Velloria is running but did not answer.")};
    return true;
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A start that never finishes its handover is let go.
        QTimer::singleShot(TimeoutMs, socket, &QLocalSocket::abort);
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < HeaderBytes)
        return;
    quint32 length = 0;
    QDataStream(socket->peek(HeaderBytes)) >> length;
    if (length > MaxMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderBytes + qint64(length))
        return;
    socket->skip(HeaderBytes);
    const QStringList arguments = decode(socket->read(length));
    socket->write(QByteArray(1, Accepted));
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(arguments);
}

} // namespace velloria
