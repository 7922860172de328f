#include "single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The folder exists as a real folder of ours that nobody else may enter, or is refused. It is
// looked at through a descriptor opened without following links, so it cannot be swapped for a
// link between the look and the repair.
std::optional<Error> ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Error{QStringLiteral("The folder above %1 cannot be created").arg(path)};
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Error{QStringLiteral("%1 cannot be created: %2").arg(path, qt_error_string(errno))};
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Error{QStringLiteral("%1 is not a folder of ours: %2").arg(path, qt_error_string(errno))};
    struct stat status {};
    std::optional<Error> error;
    if (::fstat(fd, &status) != 0)
        error = Error{QStringLiteral("%1: %2").arg(path, qt_error_string(errno))};
    else if (status.st_uid != ::getuid())
        error = Error{QStringLiteral("%1 belongs to another user").arg(path)};
    else if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        error = Error{QStringLiteral("%1 cannot be closed to others: %2").arg(path, qt_error_string(errno))};
    ::close(fd);
    return error;
}

// Whoever is at the other end of the socket runs as this user.
bool peerIsUs(const QLocalSocket &socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &size) == 0
        && credentials.uid == ::getuid();
}

} // namespace

Result<QString> SingleInstance::socketName(const QString &dataDir)
{
    const QByteArray folder =
        QCryptographicHash::hash(dataDir.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name =
        QStringLiteral("velloria-%1-%2").arg(QString::number(::getuid()), QString::fromLatin1(folder));
    // In the user's own runtime folder, or a folder of ours, nobody else can take the name first
    // as they could in the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + name;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return Error{QStringLiteral("There is no folder for the socket of the running Velloria")};
    const QString own = QDir(cache).filePath(PrivateFolder);
    if (std::optional<Error> error = ensurePrivateFolder(own))
        return *error;
    return own + QLatin1Char('/') + name;
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const
{
    // A bare name is one QLocalServer places in the temporary folder.
    const QString socketPath =
        QFileInfo(m_name).isAbsolute() ? m_name : QDir::temp().filePath(m_name);
    return socketPath + QStringLiteral(".lock");
}

Result<SingleInstance::Role> SingleInstance::claim(const QStringList &arguments)
{
    // A lock file whose holder died is taken over at once.
    QLockFile turn(lockPath());
    if (!turn.tryLock(3 * TimeoutMs))
        return Error{QStringLiteral("Cannot take %1 to look for a running Velloria").arg(lockPath())};
    const Result<bool> handed = handOver(arguments);
    if (!handed)
        return handed.error();
    if (*handed)
        return Role::Forwarded;
    if (m_server->listen(m_name))
        return Role::Primary;
    // Nobody answered under the name and no other start can be listening yet, so it was left
    // behind by one that ended.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError
        && QLocalServer::removeServer(m_name) && m_server->listen(m_name))
        return Role::Primary;
    return Error{QStringLiteral("Cannot listen for later starts on %1: %2")
                     .arg(m_name, m_server->errorString())};
}

Result<bool> SingleInstance::handOver(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    if (!peerIsUs(socket))
        return Error{QStringLiteral("Another user's program listens on %1.").arg(m_name)};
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
        if (!peerIsUs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
