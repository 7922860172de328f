/*
 * Keeps the service key in the desktop secret store through QtKeychain, with a private file as
 * fallback, and hands every answer to a callback instead of returning it. Reading looks first at
 * the environment variable, then the secret store, then the file; writing an empty key deletes the
 * key. When the secret store accepts a write or delete, the file copy is removed; when the store
 * cannot be used, the file is written or removed instead. Answers that need no job are queued
 * through later(), and answers from jobs are dropped once the context object is gone.
 */
#include "service_key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <qt6keychain/keychain.h>

#include <algorithm>

namespace velloria {

namespace {

const QString Service = QStringLiteral("Velloria");
const QString Account = QStringLiteral("serviceKey");

// Accepts codes 0x21 to 0x7E, printable ASCII without the space, so "ab c", or a key ending in a
// newline, is refused.
bool isVisibleAscii(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

// Later from the event loop, and only while the context lives.
template <typename F>
void later(QObject *context, F call)
{
    // Qt discards a queued call whose context object is deleted first.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// The secret store could not be used at all (as opposed to holding no key).
bool unavailable(QKeychain::Error error)
{
    // EntryNotFound counts as a working store that holds no key.
    return error != QKeychain::NoError && error != QKeychain::EntryNotFound;
}

} // namespace

ServiceKeyStore::ServiceKeyStore(const QString &fallbackFile, Backend backend, QObject *parent)
    : QObject(parent), m_fallbackFile(fallbackFile), m_backend(backend)
{
}

std::optional<Error> ServiceKeyStore::validate(const QString &key)
{
    if (key.isEmpty())
        return Error{tr("The service key is empty.")};
    if (!std::all_of(key.cbegin(), key.cend(), isVisibleAscii))
        return Error{tr("The service key may hold only letters, digits and "
                        "punctuation: no spaces or line breaks.")};
    return std::nullopt;
}

QString ServiceKeyStore::placeName(Place place)
{
    switch (place) {
    case Place::Environment:
        return QStringLiteral("the environment variable VELLORIA_SERVICE_KEY");
    case Place::SecretService:
        return QStringLiteral("the desktop's secret store");
    case Place::File:
        return QStringLiteral("a private file in the app's config folder");
    case Place::Nowhere:
        break;
    }
    // Reached for Nowhere and for any value outside the enum.
    return QStringLiteral("nowhere");
}

Result<QString> ServiceKeyStore::readFile() const
{
    QFile file(m_fallbackFile);
    if (!file.exists())
        return QString();
    const QFileInfo info(m_fallbackFile);
    if (!info.isFile())
        return Error{tr("The key file %1 is not a regular file.")
                         .arg(QDir::toNativeSeparators(m_fallbackFile))};
    if (info.size() > MaxFileBytes)
        return Error{tr("The key file %1 is larger than %2 bytes.")
                         .arg(QDir::toNativeSeparators(m_fallbackFile))
                         .arg(MaxFileBytes)};
    if (!file.open(QIODevice::ReadOnly))
        return Error{tr("The key file %1 could not be read: %2")
                         .arg(QDir::toNativeSeparators(m_fallbackFile), file.errorString())};
    // trimmed() strips the newline that writeFile() appends; the read is capped at MaxFileBytes,
    // matching the size check above.
    return QString::fromUtf8(file.read(MaxFileBytes)).trimmed();
}

std::optional<Error> ServiceKeyStore::writeFile(const QString &key) const
{
    const QFileInfo info(m_fallbackFile);
    if (info.exists() && !info.isFile())
        return Error{tr("The key file %1 is not a regular file; it was left alone.")
                         .arg(QDir::toNativeSeparators(m_fallbackFile))};
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return Error{tr("The folder %1 could not be made.")
                         .arg(QDir::toNativeSeparators(info.absolutePath()))};
    QSaveFile file(m_fallbackFile);
    // The temporary file gets the owner-only mode before the key is in it; the rename keeps it.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // QSaveFile writes to a temporary file and commit() renames it over the key file, so a failed
    // write leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)
        || file.write(key.toUtf8() + '\n') < 0 || !file.commit())
        return Error{tr("The key file %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(m_fallbackFile), file.errorString())};
    // The owner-only mode is set again on the final path after the rename.
    QFile::setPermissions(m_fallbackFile, ownerOnly);
    return std::nullopt;
}

std::optional<Error> ServiceKeyStore::removeFile() const
{
    const QFileInfo info(m_fallbackFile);
    // There is nothing to do when neither a file nor a link is there; a dangling link is reported
    // as not removed, because isFile() is false for it.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile() || !QFile::remove(m_fallbackFile))
        return Error{tr("The key file %1 could not be removed.")
                         .arg(QDir::toNativeSeparators(m_fallbackFile))};
    return std::nullopt;
}

void ServiceKeyStore::read(QObject *context,
                           std::function<void(Result<QString>, Place)> done)
{
    QObject *owner = context ? context : this;
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    // A non-empty environment value wins over both stores and is passed on without validate().
    if (!fromEnvironment.isEmpty())
        return later(owner, [done, fromEnvironment] { done(fromEnvironment, Place::Environment); });
    const auto fromFile = [this, done] {
        const Result<QString> key = readFile();
        // A read error reaches done with Place::Nowhere, and so does an empty file.
        done(key, key && !key->isEmpty() ? Place::File : Place::Nowhere);
    };
    if (m_backend == Backend::FileOnly)
        return later(owner, fromFile);

    auto *job = new QKeychain::ReadPasswordJob(Service, this);
    job->setKey(Account);
    job->setAutoDelete(true);
    const QPointer<QObject> guard(owner);
    connect(job, &QKeychain::Job::finished, this, [guard, job, done, fromFile] {
        if (!guard)
            return;
        // Any error, including EntryNotFound, or an empty entry falls back to the file.
        if (job->error() == QKeychain::NoError && !job->textData().isEmpty())
            return done(job->textData(), Place::SecretService);
        // Nothing in the secret store, or none runs: the key may have been kept in the file.
        fromFile();
    });
    job->start();
}

void ServiceKeyStore::write(const QString &key, QObject *context,
                            std::function<void(std::optional<Error>, Place)> done)
{
    QObject *owner = context ? context : this;
    // An empty key is not validated: it means the key is removed from wherever it is kept.
    if (!key.isEmpty()) {
        if (const std::optional<Error> invalid = validate(key))
            return later(owner, [done, error = *invalid] { done(error, Place::Nowhere); });
    }
    const auto toFile = [this, key, done] {
        if (key.isEmpty())
            return done(removeFile(), Place::Nowhere);
        const std::optional<Error> error = writeFile(key);
        done(error, error ? Place::Nowhere : Place::File);
    };
    if (m_backend == Backend::FileOnly)
        return later(owner, toFile);

    QKeychain::Job *job = nullptr;
    if (key.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(Service, this);
    } else {
        auto *writeJob = new QKeychain::WritePasswordJob(Service, this);
        writeJob->setTextData(key);
        job = writeJob;
    }
    job->setKey(Account);
    job->setAutoDelete(true);
    const QPointer<QObject> guard(owner);
    connect(job, &QKeychain::Job::finished, this, [this, guard, job, key, done, toFile] {
        if (!guard)
            return;
        // Only a store that could not be used falls back to the file; EntryNotFound on a delete
        // counts as success.
        if (unavailable(job->error()))
            return toFile();
        // The secret store holds the key (or none): a copy left in the file would outlive it.
        const std::optional<Error> removed = removeFile();
        // A failure to remove the file copy is reported even though the secret store holds the
        // key.
        done(removed, key.isEmpty() ? Place::Nowhere : Place::SecretService);
    });
    job->start();
}

} // namespace velloria
