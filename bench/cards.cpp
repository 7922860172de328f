// Kept cards: what a save costs the screen, reopening the largest card, and the My Cards row of
// the Templates tab with 500 cards. The largest card holds a 4096-pixel photo (JPEG, as an
// imported photo is kept), a full-card background picture and twenty texts.

#include "cards/card_autosaver.h"
#include "cards/card_file.h"
#include "cards/card_store.h"
#include "cards/screens/card_list_model.h"
#include "cards/screens/card_thumbnail_delegate.h"
#include "cards/screens/card_thumbnails.h"
#include "cards/screens/my_cards_strip.h"
#include "platform/screens/message_box_alert_presenter.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velloria {
namespace {

QImage photo(QSize size)
{
    // Smooth light with grain, so the JPEG is about as large as a camera's.
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / size.width() + grain) & 0xff,
                           (y * 255 / size.height() + grain) & 0xff, (128 + grain) & 0xff);
        }
    }
    return image;
}

Picture keptPicture(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.write(image);
    return Picture::fromBitmap(QImage::fromData(bytes), bytes);
}

CardDocument largestCard()
{
    CardDocument document;
    document.id = QStringLiteral("20261214-120000-largest");
    document.title = QStringLiteral("Largest");
    document.created = document.modified = QDateTime::currentDateTimeUtc();
    document.card.background.picture = keptPicture(photo(QSize(1125, 1591)), "png");
    CardElement picture;
    picture.id = document.card.takeElementId();
    picture.size = QSizeF(300, 225);
    picture.center = QPointF(187, 200);
    picture.picture = keptPicture(photo(QSize(4096, 3072)), "jpeg");
    document.card.elements.append(picture);
    for (int i = 0; i < 20; ++i) {
        CardElement text;
        text.id = document.card.takeElementId();
        text.kind = CardElement::Kind::Text;
        text.size = QSizeF(210, 24);
        text.center = QPointF(187, 40 + i * 24);
        text.text = QStringLiteral("Line %1 of the invitation").arg(i);
        text.font = FontSpec{QStringLiteral("OpenSans-Regular"), 14};
        text.textColor = QColor(Qt::black);
        document.card.elements.append(text);
    }
    return document;
}

// What the editor does on the screen's thread when it saves: take the card as it is and hand it
// to the autosaver. The writing itself runs on the autosaver's thread and is waited for outside
// the measurement.
void BM_SaveOnTheScreensThread(benchmark::State &state)
{
    QTemporaryDir dir;
    CardAutosaver saver(dir.path());
    const CardDocument largest = largestCard();
    Card editorCard = largest.card;
    int step = 0;
    for (auto _ : state) {
        CardDocument document = largest;
        document.modified = QDateTime::currentDateTimeUtc();
        document.card = editorCard;
        saver.save(std::move(document));
        state.PauseTiming();
        saver.flush();
        // The editor changes its card between saves, as a person does.
        editorCard.elements[1].center.rx() = 100 + (++step % 50);
        state.ResumeTiming();
    }
}
// Each iteration waits for a whole write outside the measurement: a fixed count keeps the run short.
BENCHMARK(BM_SaveOnTheScreensThread)->Unit(benchmark::kMicrosecond)->Iterations(40);

// The whole write on the autosaver's thread, for a second save of the same card (its pictures are
// encoded already).
void BM_WriteLargestCard(benchmark::State &state)
{
    QTemporaryDir dir;
    CardStore store(dir.path());
    EncodedPictures pictures;
    const CardDocument largest = largestCard();
    store.save(largest, &pictures);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save(largest, &pictures));
}
BENCHMARK(BM_WriteLargestCard)->Unit(benchmark::kMillisecond);

// Reading the largest card back into its records, pictures decoded.
void BM_ReopenLargestCard(benchmark::State &state)
{
    QTemporaryDir dir;
    CardStore store(dir.path());
    const CardDocument largest = largestCard();
    store.save(largest);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.load(largest.id));
}
BENCHMARK(BM_ReopenLargestCard)->Unit(benchmark::kMillisecond);

// A small card of the kind people make from a template: a colour, a picture, three texts.
CardDocument smallCard(int index)
{
    static const Picture art = keptPicture(photo(QSize(120, 80)), "jpeg");
    CardDocument document;
    document.id = QStringLiteral("20261201-000000-%1").arg(index, 6, 10, QLatin1Char('0'));
    document.title = QStringLiteral("Card %1").arg(index);
    document.created = document.modified =
        QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(index);
    document.card.background.color = QColor::fromHsv(index % 360, 60, 240);
    CardElement picture;
    picture.id = document.card.takeElementId();
    picture.size = QSizeF(200, 130);
    picture.center = QPointF(187, 150);
    picture.picture = art;
    document.card.elements.append(picture);
    for (int line = 0; line < 3; ++line) {
        CardElement text;
        text.id = document.card.takeElementId();
        text.kind = CardElement::Kind::Text;
        text.size = QSizeF(300, 40);
        text.center = QPointF(187, 300 + line * 50);
        text.text = QStringLiteral("Party number %1, line %2").arg(index).arg(line);
        text.font = FontSpec{QStringLiteral("OpenSans-Regular"), 20};
        text.textColor = QColor(Qt::black);
        document.card.elements.append(text);
    }
    return document;
}

template <typename Condition>
bool spinUntil(Condition condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The My Cards row as the Templates tab shows it, from nothing to its first paint with every
// visible thumbnail: listing 500 cards (through the folder's index) and reading the visible
// thumbnails from the disk cache, as on a start after the cards were last shown.
void BM_MyCardsFirstPaintWith500Cards(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString cards = dir.filePath(QStringLiteral("Cards"));
    const QString thumbnails = dir.filePath(QStringLiteral("CardThumbnails"));
    {
        CardStore store(cards);
        for (int i = 0; i < 500; ++i)
            store.save(smallCard(i));
    }
    MessageBoxAlertPresenter alerts;
    const auto firstPaint = [&] {
        QWidget window;
        window.resize(430, 900);
        auto *strip = new MyCardsStrip(cards, thumbnails, alerts, {}, &window);
        strip->setGeometry(0, 0, 430, 290);
        window.show();
        strip->reload();
        spinUntil([&] { return strip->model()->rowCount() == 500; });
        // The thumbnails in sight are asked for when the list paints.
        const auto visibleDrawn = [&] {
            strip->listView()->viewport()->repaint();
            const QRect sight = strip->listView()->viewport()->rect();
            for (int row = 0; row < strip->model()->rowCount(); ++row) {
                const QModelIndex index = strip->model()->index(row, 0);
                const QRect item = strip->listView()->visualRect(index);
                if (!item.intersects(sight))
                    break;
                const QSize pixels = strip->delegate()->thumbnailRect(item).size();
                if (strip->thumbnails().cached(strip->model()->entry(index), pixels).isNull())
                    return false;
            }
            return true;
        };
        spinUntil(visibleDrawn);
    };
    firstPaint(); // draws the thumbnails into the disk cache and builds the folder's index
    for (auto _ : state)
        firstPaint();
}
BENCHMARK(BM_MyCardsFirstPaintWith500Cards)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velloria
