#include "platform/net/image_loader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

namespace velloria {

Q_LOGGING_CATEGORY(lcImages, "velloria.images")

namespace {

QString keyOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// file: pictures are on disk already.
bool usesDiskCache(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace

ImageLoader::ImageLoader(HttpClient &http, QString cacheDir, qint64 memoryBytes, QObject *parent)
    : QObject(parent), m_http(http), m_cacheDir(std::move(cacheDir)), m_memory(memoryBytes)
{
}

void ImageLoader::load(const QUrl &url, QObject *context, Done done)
{
    QObject *owner = context ? context : this;
    const QString key = keyOf(url);
    if (const QImage *image = m_memory.object(key)) {
        QMetaObject::invokeMethod(owner, [done = std::move(done), image = *image] { done(image); },
                                  Qt::QueuedConnection);
        return;
    }
    QList<Waiter> &waiters = m_waiting[key];
    waiters.append({owner, std::move(done)});
    // The first asker starts the work, from the event loop so that a disk hit also answers later.
    if (waiters.size() == 1)
        QMetaObject::invokeMethod(this, [this, url] { fetch(url); }, Qt::QueuedConnection);
}

QImage ImageLoader::cachedImage(const QUrl &url) const
{
    const QImage *image = m_memory.object(keyOf(url));
    return image ? *image : QImage();
}

void ImageLoader::fetch(const QUrl &url)
{
    if (usesDiskCache(url)) {
        QFile file(diskPath(url));
        if (file.open(QIODevice::ReadOnly)) {
            const QImage image = QImage::fromData(file.readAll());
            if (!image.isNull()) {
                remember(keyOf(url), image);
                finish(keyOf(url), image);
                return;
            }
            qCWarning(lcImages) << "Removed a damaged cached picture for" << url;
            file.remove();
        }
    }
    m_http.get(url, this, [this, url](const Result<HttpResponse> &response) {
        downloaded(url, response);
    });
}

void ImageLoader::downloaded(const QUrl &url, const Result<HttpResponse> &response)
{
    const QString key = keyOf(url);
    if (!response)
        return finish(key, response.error());
    if (!response->isSuccess())
        return finish(key, response->statusError());
    const QImage image = QImage::fromData(response->body);
    if (image.isNull())
        return finish(key, Error{QStringLiteral("The data at %1 is not a picture that can be "
                                                "shown.")
                                     .arg(url.toDisplayString())});
    remember(key, image);
    if (usesDiskCache(url)) {
        QSaveFile file(diskPath(url));
        const bool stored = QDir().mkpath(m_cacheDir) && file.open(QIODevice::WriteOnly)
                            && file.write(response->body) == response->body.size() && file.commit();
        if (!stored)
            qCWarning(lcImages) << "Could not keep the picture for" << url << "in"
                                << m_cacheDir << ":" << file.errorString();
    }
    finish(key, image);
}

void ImageLoader::remember(const QString &key, const QImage &image)
{
    m_memory.insert(key, new QImage(image), image.sizeInBytes());
}

void ImageLoader::finish(const QString &key, const Result<QImage> &result)
{
    const QList<Waiter> waiters = m_waiting.take(key);
    // Only locals from here on: a callback may destroy the loader or another waiter's context.
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.done(result);
    }
}

QString ImageLoader::diskPath(const QUrl &url) const
{
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256);
    return m_cacheDir + QLatin1Char('/') + QString::fromLatin1(hash.toHex());
}

} // namespace velloria
