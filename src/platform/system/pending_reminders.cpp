/*
 * Keeps the pending reminders as a JSON object whose "requests" array holds one object per
 * reminder, and guards reads and writes with an flock on a sibling ".lock" file. read() takes the
 * lock only when the file exists, then hands over to readUnlocked(), which decodes the file and
 * tells damaged content apart from a read that failed this time. modify() holds the lock across
 * the whole read, edit and write, so no other process reads or writes the file in between. Damaged
 * content is moved aside and the edit starts from an empty list.
 */
#include "pending_reminders.h"

#include "platform/system/output_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velloria {

Q_LOGGING_CATEGORY(lcReminders, "velloria.reminders")

namespace {

const QString RequestsKey = QStringLiteral("requests");
const QString IdentifierKey = QStringLiteral("identifier");
const QString TitleKey = QStringLiteral("title");
const QString BodyKey = QStringLiteral("body");
const QString DayKey = QStringLiteral("day");

QJsonObject encoded(const NotificationRequest &request)
{
    // The day is written in Qt's ISO form, year-month-day, which decoded() reads back with the
    // same format.
    return {{IdentifierKey, request.identifier},
            {TitleKey, request.title},
            {BodyKey, request.body},
            {DayKey, request.day.toString(Qt::ISODate)}};
}

Result<NotificationRequest> decoded(const QJsonValue &value, qsizetype index)
{
    const QJsonObject object = value.toObject();
    NotificationRequest request{object.value(IdentifierKey).toString(),
                                object.value(TitleKey).toString(),
                                object.value(BodyKey).toString(),
                                QDate::fromString(object.value(DayKey).toString(), Qt::ISODate)};
    // A value that is not an object decodes to empty fields, so its identifier is empty and it
    // fails here too. Title and body may be empty, but a missing or malformed day fails. index is
    // zero-based and only names the entry in the message.
    if (!value.isObject() || request.identifier.isEmpty() || !request.day.isValid())
        return Error{QStringLiteral("request %1 has no identifier or no valid day").arg(index)};
    return request;
}

// An exclusive lock on "reminders.json.lock" while it lives. The kernel lets go of it when its
// process ends however it ends, so a killed holder never leaves a stale lock behind.
class FileLock {
public:
    explicit FileLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing lets go of the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool tryLock(int timeoutMs)
    {
        if (m_fd < 0)
            return false;
        const QDeadlineTimer deadline(timeoutMs);
        // The lock is polled without blocking, every 2 ms until the deadline, so a held lock makes
        // the caller wait about timeoutMs before it reports the file as locked. EINTR just
        // retries; any other error gives up at once.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }

private:
    int m_fd;
};

} // namespace

PendingReminders::PendingReminders(QString folder) : m_folder(std::move(folder)) {}

QString PendingReminders::filePath() const
{
    return QDir(m_folder).filePath(FileName);
}

Result<QList<NotificationRequest>> PendingReminders::read() const
{
    // A missing file reads as an empty list without taking the lock, so reading never creates the
    // lock file.
    if (!QFile::exists(filePath()))
        return QList<NotificationRequest>();
    FileLock lock(filePath() + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return Error{QStringLiteral("The reminders in %1 are locked").arg(filePath())};
    return readUnlocked();
}

Result<QList<NotificationRequest>> PendingReminders::readUnlocked(bool *damaged) const
{
    if (damaged)
        *damaged = false;
    QFile file(filePath());
    if (!file.exists())
        return QList<NotificationRequest>();
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("%1: %2").arg(filePath(), file.errorString())};
    // This asks for one byte past the cap. With the cap of 4194304 bytes, a longer file yields
    // 4194305 bytes and is refused as too large without reading the rest.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("%1: %2").arg(filePath(), file.errorString())};

    // From here on the file was read whole (or past its cap), so what is wrong is its content.
    const auto damage = [damaged](Error error) {
        if (damaged)
            *damaged = true;
        return error;
    };
    if (bytes.size() > MaxFileBytes)
        return damage(
            Error{QStringLiteral("%1 is larger than %2 bytes").arg(filePath()).arg(MaxFileBytes)});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return damage(Error{QStringLiteral("%1 is not a reminders file").arg(filePath())});
    QList<NotificationRequest> requests;
    // A missing or non-array "requests" value reads as an empty list, not as damage. A single
    // entry that does not decode marks the whole file damaged.
    const QJsonArray array = document.object().value(RequestsKey).toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        Result<NotificationRequest> request = decoded(array.at(i), i);
        if (!request)
            return damage(Error{QStringLiteral("%1: %2").arg(filePath(), request.error().message)});
        requests.append(std::move(request).value());
    }
    return requests;
}

std::optional<Error> PendingReminders::modify(const Change &change)
{
    // The folder must exist before the lock file can be opened in it.
    if (!QDir().mkpath(m_folder))
        return Error{QStringLiteral("The folder %1 cannot be created").arg(m_folder)};
    FileLock lock(filePath() + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return Error{QStringLiteral("The reminders in %1 are locked").arg(filePath())};

    bool damaged = false;
    Result<QList<NotificationRequest>> current = readUnlocked(&damaged);
    QList<NotificationRequest> requests;
    if (current) {
        requests = std::move(current).value();
    } else if (!damaged) {
        // Unreadable for now (an I/O error, a permission): the reminders in it are still there.
        return current.error();
    } else {
        // An earlier ".damaged" copy is replaced by this one, and the warning names where the
        // content went.
        const QString aside = filePath() + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(filePath(), aside);
        qCWarning(lcReminders).noquote()
            << current.error().message << QStringLiteral("- kept as") << aside;
    }
    // When change declines, nothing is written, although a damaged file has already been moved
    // aside by this point.
    if (!change(requests))
        return std::nullopt;
    QJsonArray array;
    for (const NotificationRequest &request : std::as_const(requests))
        array.append(encoded(request));
    // The file is written while the lock is still held; the lock is released when lock is
    // destroyed on return.
    return OutputFile::save(filePath(),
                            QJsonDocument(QJsonObject{{RequestsKey, array}}).toJson());
}

} // namespace velloria
