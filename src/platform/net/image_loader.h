#pragma once

#include "platform/net/http_client.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace velloria {

// Pictures by URL for thumbnails and backgrounds: a memory cache, a disk cache of http(s) pictures
// in a folder (one file per URL), and one download per URL however many ask for it at once.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Result<QImage>)>;
    static constexpr qint64 DefaultMemoryBytes = 64 * 1024 * 1024;

    // `http` must outlive the loader; `cacheDir` is created when the first picture is stored.
    ImageLoader(HttpClient &http, QString cacheDir, qint64 memoryBytes = DefaultMemoryBytes,
                QObject *parent = nullptr);

    // `done` always runs later, and only while `context` lives (a null context means the loader).
    // A status other than 2xx, bytes that are not a picture and transport failures are errors,
    // and are not cached: the next load asks again.
    void load(const QUrl &url, QObject *context, Done done);
    // The picture if it is in memory now, else a null image; for cells that paint at once.
    QImage cachedImage(const QUrl &url) const;

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };

    void fetch(const QUrl &url);
    void downloaded(const QUrl &url, const Result<HttpResponse> &response);
    void remember(const QString &key, const QImage &image);
    void finish(const QString &key, const Result<QImage> &result);
    QString diskPath(const QUrl &url) const;

    HttpClient &m_http;
    QString m_cacheDir;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};

} // namespace velloria
