// Kept cards: what a save costs the screen, and reopening the largest card. The largest card
// holds a 4096-pixel photo (JPEG, as an imported photo is kept), a full-card background picture
// and twenty texts.

#include "cards/card_autosaver.h"
#include "cards/card_file.h"
#include "cards/card_store.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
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
BENCHMARK(BM_SaveOnTheScreensThread)->Unit(benchmark::kMillisecond);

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

} // namespace
} // namespace velloria

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
