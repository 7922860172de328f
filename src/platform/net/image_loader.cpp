/*
 * Serves pictures by URL at the size each caller draws them, and joins asks for the same URL that
 * arrive together into a single fetch. load answers from the memory cache or queues a Waiter under
 * the URL's key. fetch then tries the scaled copies on disk, fetchSource the raw bytes in the disk
 * cache, and download the network, in that order, with reading and decoding done on the thread
 * pool through QFutureWatcher. finish caches each good image under the URL and size and answers
 * the waiters whose size was produced, while fail answers all of them with one error. The stamp of
 * the source file ties scaled copies to the bytes they were made from.
 */
#include "platform/net/image_loader.h"

#include "platform/net/scaled_image_decoder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace velloria {

Q_LOGGING_CATEGORY(lcImages, "velloria.images")

namespace {

using Decodings = QList<QPair<QSize, ScaledImageDecoder::Decoded>>;

// The key shared by every waiter of one URL, whatever its size; it groups them in m_waiting.
QString keyOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString keyOf(const QUrl &url, const QSize &size)
{
    return QStringLiteral("%1 %2x%3").arg(keyOf(url)).arg(size.width()).arg(size.height());
}

// file: pictures are on disk already.
bool usesDiskCache(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// Turns a decoder outcome into the caller's result; TooLarge names both the header size and the
// drawn size.
Result<QImage> resultOf(const QUrl &url, const QSize &size,
                        const ScaledImageDecoder::Decoded &decoded)
{
    switch (decoded.problem) {
    case ScaledImageDecoder::Problem::None:
        return decoded.image;
    case ScaledImageDecoder::Problem::TooLarge:
        return Error{QStringLiteral("The picture at %1 is %2 x %3 pixels, far larger than the "
                                    "%4 x %5 it is shown at.")
                         .arg(url.toDisplayString())
                         .arg(decoded.fullSize.width())
                         .arg(decoded.fullSize.height())
                         .arg(size.width())
                         .arg(size.height())};
    case ScaledImageDecoder::Problem::NotAPicture:
        break;
    }
    return Error{QStringLiteral("The data at %1 is not a picture that can be shown.")
                     .arg(url.toDisplayString())};
}

// True when no size decoded; every size decodes the same bytes, so damaged data fails at all of
// them alike. An empty list also gives true.
bool allNotPictures(const Decodings &decodings)
{
    return std::all_of(decodings.begin(), decodings.end(), [](const auto &decoding) {
        return decoding.second.problem == ScaledImageDecoder::Problem::NotAPicture;
    });
}

} // namespace

// The scaled copies live under the same directory as the raw disk cache.
ImageLoader::ImageLoader(HttpClient &http, QString cacheDir, qint64 memoryBytes, QObject *parent)
    : QObject(parent), m_http(http), m_cacheDir(std::move(cacheDir)), m_copies(m_cacheDir),
      m_memory(memoryBytes)
{
}

void ImageLoader::watchNetwork()
{
    // std::exchange sets the flag and returns its old value, so the backend is loaded and
    // connected at most once.
    if (std::exchange(m_watchingNetwork, true))
        return;
    // Where the platform has no reachability backend, failed pictures wait for their delay.
    if (QNetworkInformation::loadDefaultBackend()) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    // Only a change to Online counts; changes to Local, Site or Disconnected do
                    // nothing.
                    if (reachability == QNetworkInformation::Reachability::Online)
                        noticeNetworkReturned();
                });
    }
}

void ImageLoader::load(const QUrl &url, const QSize &size, QObject *context, Done done)
{
    // Callbacks are tied to the owner, so a null context ties them to the loader's own lifetime.
    QObject *owner = context ? context : this;
    // A memory hit is captured by value in the queued call, so an eviction before it runs does not
    // matter, and done still runs from the event loop, never inside load.
    if (const QImage *image = m_memory.object(keyOf(url, size))) {
        QMetaObject::invokeMethod(owner, [done = std::move(done), image = *image] { done(image); },
                                  Qt::QueuedConnection);
        return;
    }
    // Keyed by URL only, so waiters for several sizes of one picture share one fetch.
    QList<Waiter> &waiters = m_waiting[keyOf(url)];
    waiters.append({owner, size, std::move(done)});
    // The first asker starts the work, from the event loop so that a disk hit also answers later.
    if (waiters.size() == 1)
        QMetaObject::invokeMethod(this, [this, url] { fetch(url); }, Qt::QueuedConnection);
}

QImage ImageLoader::cachedImage(const QUrl &url, const QSize &size) const
{
    const QImage *image = m_memory.object(keyOf(url, size));
    return image ? *image : QImage();
}

void ImageLoader::noticeNetworkReturned()
{
    emit networkReturned();
}

// Sizes are counted once: three waiters at 100x100 and one at 50x50 give two entries. A path is
// empty when the stamp is empty, and then no copy is read or written.
QList<QPair<QSize, QString>> ImageLoader::copyPaths(const QUrl &url, const QString &stamp) const
{
    QList<QPair<QSize, QString>> paths;
    for (const Waiter &waiter : m_waiting.value(keyOf(url))) {
        const bool seen = std::any_of(paths.begin(), paths.end(),
                                      [&](const auto &path) { return path.first == waiter.size; });
        if (!seen)
            paths.append({waiter.size, m_copies.pathFor(url, waiter.size, stamp)});
    }
    return paths;
}

void ImageLoader::fetch(const QUrl &url)
{
    // An empty stamp means there is no source file to match copies against (no bytes cached yet,
    // or no local file), so copies are skipped.
    const QString stamp = sourceStamp(url);
    if (stamp.isEmpty())
        return fetchSource(url, stamp);
    const QList<QPair<QSize, QString>> copies = copyPaths(url, stamp);
    using Copies = QList<QPair<QSize, std::optional<QImage>>>;
    // Parented to the loader, so the watcher and its handler go when the loader does.
    auto *watcher = new QFutureWatcher<Copies>(this);
    connect(watcher, &QFutureWatcher<Copies>::finished, this, [this, watcher, url, stamp] {
        const Copies read = watcher->result();
        watcher->deleteLater();
        const bool all = std::all_of(read.begin(), read.end(),
                                     [](const auto &copy) { return copy.second.has_value(); });
        // Copies are all or nothing: one missing size sends the whole URL to the source bytes,
        // which are decoded at every size its waiters then need.
        if (!all)
            return fetchSource(url, stamp);
        Results results;
        for (const auto &[size, image] : read)
            results.append({size, *image});
        // Empty bytes tell finish that these results came from copies, so waiters that arrived
        // since at another size start a new fetch.
        finish(url, {}, results, stamp);
    });
    watcher->setFuture(QtConcurrent::run([copies] {
        Copies read;
        for (const auto &[size, path] : copies)
            read.append({size, ScaledCopyCache::read(path)});
        return read;
    }));
}

void ImageLoader::fetchSource(const QUrl &url, const QString &stamp)
{
    if (usesDiskCache(url)) {
        QFile file(diskPath(url));
        if (file.open(QIODevice::ReadOnly)) {
            // Reads stop at the cap; a cached file over it is removed and the picture is
            // downloaded again.
            if (file.size() <= MaxPictureBytes)
                return decode(url, file.read(MaxPictureBytes), true, stamp);
            qCWarning(lcImages) << "Removed an oversized cached picture for" << url;
            file.remove();
        }
    }
    download(url, stamp);
}

void ImageLoader::download(const QUrl &url, const QString &stamp)
{
    HttpRequest request;
    request.url = url;
    request.maxBytes = MaxPictureBytes;
    // With the loader as context, a destroyed loader drops the answer; maxBytes makes the client
    // fail a larger picture as a transport error.
    m_http.send(request, this, [this, url, stamp](const Result<HttpResponse> &response) {
        downloaded(url, response, stamp);
    });
}

void ImageLoader::downloaded(const QUrl &url, const Result<HttpResponse> &response,
                             const QString &stamp)
{
    if (!response)
        return fail(url, response.error());
    // Any HTTP status arrives as a response, so a 404 or 500 is turned into an error here and
    // nothing is stored.
    if (!response->isSuccess())
        return fail(url, response->statusError());
    // Bytes fresh from the network have no file yet to stamp copies with; the next load decodes
    // them from the disk cache and keeps its copies then. A file: address is its own source.
    decode(url, response->body, false, usesDiskCache(url) ? QString() : stamp);
}

void ImageLoader::decode(const QUrl &url, const QByteArray &bytes, bool fromDisk,
                         const QString &stamp)
{
    const QList<QPair<QSize, QString>> sizes = copyPaths(url, stamp);
    auto *watcher = new QFutureWatcher<Decodings>(this);
    connect(watcher, &QFutureWatcher<Decodings>::finished, this,
            [this, watcher, url, bytes, fromDisk, stamp] {
                const Decodings decodings = watcher->result();
                watcher->deleteLater();
                // Cached bytes that are not a picture at any size are deleted and fetched again
                // with an empty stamp, so no copies are kept from that download. A picture refused
                // as too large at one size does not count as damage.
                if (fromDisk && allNotPictures(decodings)) {
                    qCWarning(lcImages) << "Removed a damaged cached picture for" << url;
                    QFile::remove(diskPath(url));
                    return download(url, QString());
                }
                Results results;
                bool anyPicture = false;
                for (const auto &[size, decoded] : decodings) {
                    results.append({size, resultOf(url, size, decoded)});
                    // One size that decodes is enough to keep the bytes, even when another
                    // waiter's size refused them.
                    anyPicture = anyPicture || decoded.problem == ScaledImageDecoder::Problem::None;
                }
                // Only bytes fresh from the network are stored; bytes read from disk are there
                // already.
                if (!fromDisk && anyPicture && usesDiskCache(url))
                    store(url, bytes);
                finish(url, bytes, results, stamp);
            });
    watcher->setFuture(QtConcurrent::run([bytes, sizes] {
        Decodings decodings;
        for (const auto &[size, copyPath] : sizes) {
            // This runs on the pool and touches only the copied bytes and sizes, never the loader.
            ScaledImageDecoder::Decoded decoded = ScaledImageDecoder::decode(bytes, size);
            // Only a picture shown smaller than it is gains from a copy; the copies stay small.
            if (decoded.problem == ScaledImageDecoder::Problem::None
                && decoded.image.size() != decoded.fullSize)
                ScaledCopyCache::write(copyPath, decoded.image);
            decodings.append({size, std::move(decoded)});
        }
        return decodings;
    }));
}

void ImageLoader::finish(const QUrl &url, const QByteArray &bytes, const Results &results,
                         const QString &stamp)
{
    // Only successes enter the memory cache, costed by their byte size, so a failure is asked for
    // again at the next load; QCache owns the new QImage.
    for (const auto &[size, image] : results) {
        if (image)
            m_memory.insert(keyOf(url, size), new QImage(*image), image->sizeInBytes());
    }
    // The entry is taken out before any callback, so a load made from a callback starts a new
    // entry instead of joining this finished one.
    QList<Waiter> ready = m_waiting.take(keyOf(url));
    // Asked for at a size that was not being decoded yet: the same bytes serve them next.
    QList<Waiter> later;
    // Waiters whose size has no result arrived after the sizes were chosen; they are moved to
    // later.
    for (auto it = ready.begin(); it != ready.end();) {
        const auto decoded = std::find_if(results.begin(), results.end(), [&](const auto &result) {
            return result.first == it->size;
        });
        if (decoded == results.end()) {
            later.append(std::move(*it));
            it = ready.erase(it);
        } else {
            ++it;
        }
    }
    if (!later.isEmpty()) {
        m_waiting.insert(keyOf(url), later);
        // After copies there are no bytes, so the whole fetch runs again; with bytes in hand they
        // are decoded again at the new sizes, marked as from disk so they are not stored a second
        // time.
        if (bytes.isEmpty())
            fetch(url);
        else
            decode(url, bytes, true, stamp);
    }
    // Only locals from here on: a callback may destroy the loader or another waiter's context.
    for (const Waiter &waiter : std::as_const(ready)) {
        // The context was destroyed, so its QPointer is null and the callback is dropped.
        if (!waiter.context)
            continue;
        for (const auto &[size, image] : results) {
            if (size == waiter.size) {
                waiter.done(image);
                break;
            }
        }
    }
}

void ImageLoader::fail(const QUrl &url, const Error &error)
{
    // The network's return matters only once a picture has failed; loading the backend (plugins
    // and a system bus connection) is left until then, away from the start-up.
    watchNetwork();
    // The entry is removed and the error is not kept, so the next load for this URL starts over.
    const QList<Waiter> waiters = m_waiting.take(keyOf(url));
    // Only locals from here on: a callback may destroy the loader or another waiter's context.
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.done(error);
    }
}

void ImageLoader::store(const QUrl &url, const QByteArray &bytes)
{
    // QSaveFile writes under a temporary name and renames on commit, so a failed store leaves no
    // partial file under the cache name.
    QSaveFile file(diskPath(url));
    const bool stored = QDir().mkpath(m_cacheDir) && file.open(QIODevice::WriteOnly)
                        && file.write(bytes) == bytes.size() && file.commit();
    if (!stored)
        qCWarning(lcImages) << "Could not keep the picture for" << url << "in" << m_cacheDir
                            << ":" << file.errorString();
}

QString ImageLoader::sourceStamp(const QUrl &url) const
{
    // A file: picture is stamped from the file itself, an http(s) one from its cached bytes; any
    // other scheme gets an empty stamp.
    if (url.isLocalFile())
        return ScaledCopyCache::stampOf(url.toLocalFile());
    return usesDiskCache(url) ? ScaledCopyCache::stampOf(diskPath(url)) : QString();
}

QString ImageLoader::diskPath(const QUrl &url) const
{
    // The name is the hex SHA-256 of the encoded URL, 64 characters long however long the URL is.
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256);
    return m_cacheDir + QLatin1Char('/') + QString::fromLatin1(hash.toHex());
}

} // namespace velloria
