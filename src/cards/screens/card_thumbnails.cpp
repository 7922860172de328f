/*
 * Supplies card thumbnails. request starts a pool task that reads a PNG kept on disk for that card
 * version and size, or else draws the card from its file and keeps the result. finished moves the
 * answer into a memory cache measured in KiB and emits ready. Because keys join id, modified time
 * and size, a new version never meets an old picture. A key is in flight at most once, and a
 * failed key is not tried again.
 */
#include "card_thumbnails.h"

#include "cards/card_file.h"
#include "editor/card_painter.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>

namespace velloria {

namespace {

QImage readKept(const QString &path, const QSize &pixels)
{
    QFile file(path);
    // Files over MaxFileBytes are not decoded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > CardThumbnails::MaxFileBytes)
        return {};
    QImageReader reader(&file, "png");
    // Only the header is read to check the size. pathFor names files by width alone, so a file of
    // the same width but another height is rejected here and redrawn.
    if (reader.size() != pixels)
        return {};
    return reader.read();
}

// Removes the pictures of versions older than `modifiedMs`, at any size; a newer one that a
// slower drawing meets on disk is left alone.
void removeOlder(const QString &dir, const QString &id, qint64 modifiedMs)
{
    // Matches what follows "<id>-": with id "ab", the name "ab-5000-320.png" leaves "5000-320.png"
    // and captures 5000. A file of another id beginning with "ab-" leaves extra parts and does not
    // match.
    static const QRegularExpression rest(QStringLiteral("^(-?\\d+)-\\d+\\.png$"));
    QDir folder(dir);
    const QStringList names =
        folder.entryList({id + QStringLiteral("-*.png")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = rest.match(name.mid(id.size() + 1));
        if (match.hasMatch() && match.captured(1).toLongLong() < modifiedMs)
            folder.remove(name);
    }
}

void keep(const QString &dir, const QString &path, const CardEntry &entry, const QImage &image)
{
    if (Paths::ensured(dir).isEmpty())
        return;
    // Encoded into memory first, so the file on disk is written by one OutputFile::save call.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png") || OutputFile::save(path, bytes))
        return;
    removeOlder(dir, entry.id, entry.modified.toMSecsSinceEpoch());
}

// On a pool thread: the kept picture, else the card drawn (and kept when the file still holds
// the listed version). A null image when the card cannot be read.
QImage produce(const CardEntry &entry, const QSize &pixels, const QString &dir,
               const QString &path)
{
    if (!path.isEmpty()) {
        QImage kept = readKept(path, pixels);
        if (!kept.isNull())
            return kept;
    }
    const Result<CardDocument> document = CardFile::read(entry.file);
    if (!document)
        return {};
    QImage image = CardThumbnails::render(document->card, pixels);
    // Kept only when the file still holds the listed version; otherwise a drawing of newer content
    // would be stored under the older version's name.
    if (!path.isEmpty() && !image.isNull() && document->modified == entry.modified)
        keep(dir, path, entry, image);
    return image;
}

} // namespace

CardThumbnails::CardThumbnails(QString cacheDir, qint64 memoryBytes, QObject *parent)
    : QObject(parent),
      m_cacheDir(std::move(cacheDir)),
      m_memory(int(std::clamp<qint64>(memoryBytes / 1024, 1, INT_MAX))),
      m_pool(new QThreadPool(this))
{
    // Two drawings at a time keep the strip filling while leaving a core to the window.
    m_pool->setMaxThreadCount(std::min(2, std::max(1, QThread::idealThreadCount())));
}

CardThumbnails::~CardThumbnails()
{
    // Pictures not yet started are not wanted any more; the pool waits for the running ones.
    m_pool->clear();
}

QString CardThumbnails::pathFor(const CardEntry &entry, const QSize &pixels) const
{
    // An empty path turns off the disk cache for this picture, and produce then draws it every
    // time.
    if (m_cacheDir.isEmpty() || !CardStore::isValidId(entry.id))
        return {};
    return QStringLiteral("%1/%2-%3-%4.png")
        .arg(m_cacheDir, entry.id)
        .arg(entry.modified.toMSecsSinceEpoch())
        .arg(pixels.width());
}

QString CardThumbnails::keyOf(const CardEntry &entry, const QSize &pixels) const
{
    return QStringLiteral("%1\n%2\n%3x%4")
        .arg(entry.id)
        .arg(entry.modified.toMSecsSinceEpoch())
        .arg(pixels.width())
        .arg(pixels.height());
}

QImage CardThumbnails::cached(const CardEntry &entry, const QSize &pixels) const
{
    const QImage *image = m_memory.object(keyOf(entry, pixels));
    return image ? *image : QImage();
}

void CardThumbnails::request(const CardEntry &entry, const QSize &pixels)
{
    // Empty sizes and sides over MaxSide are never drawn.
    if (pixels.isEmpty() || pixels.width() > MaxSide || pixels.height() > MaxSide)
        return;
    const QString key = keyOf(entry, pixels);
    if (m_memory.contains(key) || m_inFlight.contains(key) || m_failed.contains(key))
        return;
    m_inFlight.insert(key);
    // The task holds only copies and a QPointer. The queued call checks that pointer again on the
    // object's thread before touching the object.
    const QPointer<CardThumbnails> guard(this);
    const QString dir = m_cacheDir;
    const QString path = pathFor(entry, pixels);
    m_pool->start([guard, key, entry, pixels, dir, path] {
        const QImage image = produce(entry, pixels, dir, path);
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, key, id = entry.id, image] {
                if (guard)
                    guard->finished(key, id, image);
            },
            Qt::QueuedConnection);
    });
}

void CardThumbnails::finished(const QString &key, const QString &id, const QImage &image)
{
    m_inFlight.remove(key);
    if (image.isNull()) {
        // A card that does not read now is not read again at every paint; a new version of it
        // has a new key.
        m_failed.insert(key);
        return;
    }
    // Cost is in KiB with at least 1: a 400 by 500 ARGB picture of 800000 bytes costs 781.
    m_memory.insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    emit ready(id);
}

void CardThumbnails::forget(const QString &id)
{
    // The newline ends the id in every key, so another id that merely starts with this one is left
    // alone.
    const QString prefix = id + QLatin1Char('\n');
    const QList<QString> keys = m_memory.keys();
    for (const QString &key : keys) {
        if (key.startsWith(prefix))
            m_memory.remove(key);
    }
    if (!m_cacheDir.isEmpty() && CardStore::isValidId(id))
        removeOlder(m_cacheDir, id, std::numeric_limits<qint64>::max());
}

void CardThumbnails::waitForDone()
{
    m_pool->waitForDone();
}

QImage CardThumbnails::render(const Card &card, const QSize &pixels)
{
    const QSizeF canvas = card.canvasSize;
    if (pixels.isEmpty() || canvas.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    // The larger ratio covers the whole picture and crops the overflow. A 500 by 700 canvas drawn
    // into 400 by 500 scales by 0.8 to 400 by 560 and is shifted up 30, so 30 rows are cut at the
    // top and 30 at the bottom.
    const qreal scale = std::max(pixels.width() / canvas.width(), pixels.height() / canvas.height());
    painter.translate((pixels.width() - canvas.width() * scale) / 2,
                      (pixels.height() - canvas.height() * scale) / 2);
    painter.scale(scale, scale);
    CardPainter::paintCard(painter, card);
    return image;
}

} // namespace velloria
