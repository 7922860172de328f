#pragma once

#include "platform/net/http_client.h"
#include "platform/net/scaled_copy_cache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

namespace velloria {

// Pictures by URL for thumbnails and backgrounds, each at the size it is drawn: a memory cache of
// the scaled copies, a disk cache of the http(s) pictures as served (one file per URL), and one
// download per URL however many ask for it at once. Pictures are decoded off the main thread, and
// one far larger than its place needs is refused before it is decoded. A picture shown smaller
// than it is also keeps its scaled copy on disk, so the next loader reads that copy instead of
// decoding the picture again.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Result<QImage>)>;
    static constexpr qint64 DefaultMemoryBytes = 64 * 1024 * 1024;
    // A picture file larger than this is not read, from the network or the disk cache.
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

    // `http` must outlive the loader; `cacheDir` is created when the first picture is stored.
    ImageLoader(HttpClient &http, QString cacheDir, qint64 memoryBytes = DefaultMemoryBytes,
                QObject *parent = nullptr);

    // `size` is where the picture is drawn, in device pixels; the image handed over covers it
    // (aspect kept, never enlarged). `done` always runs later, and only while `context` lives (a
    // null context means the loader). A status other than 2xx, bytes that are not a picture, a
    // picture far larger than `size` and transport failures are errors, and are not cached: the
    // next load asks again.
    void load(const QUrl &url, const QSize &size, QObject *context, Done done);
    // The picture if it is in memory at that size now, else a null image; for views that paint at
    // once.
    QImage cachedImage(const QUrl &url, const QSize &size) const;

    // Told by the app when the network is reachable again, so failed pictures can be asked for
    // at once.
    void noticeNetworkReturned();
    // Hears from the platform when the network is reachable again; done at the first failure.
    void watchNetwork();

signals:
    void networkReturned();

private:
    struct Waiter {
        QPointer<QObject> context;
        QSize size;
        Done done;
    };

    using Results = QList<QPair<QSize, Result<QImage>>>;

    // Each size the waiters of `url` need, with where its scaled copy lives (empty: none kept).
    QList<QPair<QSize, QString>> copyPaths(const QUrl &url, const QString &stamp) const;
    void fetch(const QUrl &url);
    // The picture's own bytes, from the disk cache or the network; `stamp` names the file that
    // scaled copies are made from (empty: none are kept).
    void fetchSource(const QUrl &url, const QString &stamp);
    void download(const QUrl &url, const QString &stamp);
    void downloaded(const QUrl &url, const Result<HttpResponse> &response, const QString &stamp);
    // Decodes `bytes` at every size its waiters need, on the thread pool.
    void decode(const QUrl &url, const QByteArray &bytes, bool fromDisk, const QString &stamp);
    // `bytes` empty: the results are scaled copies, and waiters for other sizes fetch again.
    void finish(const QUrl &url, const QByteArray &bytes, const Results &results,
                const QString &stamp);
    void fail(const QUrl &url, const Error &error);
    void store(const QUrl &url, const QByteArray &bytes);
    QString diskPath(const QUrl &url) const;
    // The stamp of the file a picture's scaled copies are made from: the picture itself for a
    // file: address, its cached bytes for http(s).
    QString sourceStamp(const QUrl &url) const;

    HttpClient &m_http;
    QString m_cacheDir;
    ScaledCopyCache m_copies;
    QCache<QString, QImage> m_memory;
    bool m_watchingNetwork = false;
    QHash<QString, QList<Waiter>> m_waiting;
};

} // namespace velloria
