#pragma once

#include "cards/card_store.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

class QThreadPool;

namespace velloria {

// Pictures of kept cards at the size a list shows them. A picture is drawn from the card file
// with CardPainter on a pool thread, kept in a small memory cache and on disk as
// `<cacheDir>/<id>-<modified ms>-<width>.png`; drawing a newer version of a card removes the
// files of its older versions. Work is done only for what is asked for, once per picture in
// flight; answers arrive on the thread of the object and never after it is gone.
class CardThumbnails : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMemoryBytes = 24 * 1024 * 1024;
    // A cached picture larger than this (or of another size than asked) is drawn again.
    static constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
    static constexpr int MaxSide = 2048;

    CardThumbnails(QString cacheDir, qint64 memoryBytes = DefaultMemoryBytes,
                   QObject *parent = nullptr);
    ~CardThumbnails() override;

    QString cacheDir() const { return m_cacheDir; }
    // Where the picture of that version of the card at that size is kept.
    QString pathFor(const CardEntry &entry, const QSize &pixels) const;

    // The picture if it is in memory now, else a null image; for painting at once.
    QImage cached(const CardEntry &entry, const QSize &pixels) const;
    // Starts reading or drawing the picture unless it is in memory, on its way, or failed
    // already; ready() follows.
    void request(const CardEntry &entry, const QSize &pixels);
    // Drops every kept picture of the card (memory and disk), for a deleted card.
    void forget(const QString &id);
    // Waits for the pictures on their way; their answers still arrive through the event loop.
    void waitForDone();

    // The card drawn with CardPainter so that it covers `pixels`, centred.
    static QImage render(const Card &card, const QSize &pixels);

signals:
    void ready(const QString &id);

private:
    QString keyOf(const CardEntry &entry, const QSize &pixels) const;
    void finished(const QString &key, const QString &id, const QImage &image);

    QString m_cacheDir;
    QCache<QString, QImage> m_memory;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
    QThreadPool *m_pool;
};

} // namespace velloria
