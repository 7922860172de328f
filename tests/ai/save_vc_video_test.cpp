/*
 * Builds a small motion-JPEG AVI in memory, writes it to the fixture's home folder and checks that
 * the result screen, set to video, hides its picture view and keeps playing past the clip's end.
 * put32 and put16 append little-endian integers, chunk wraps data in a four-letter chunk with its
 * size, and list nests chunks under a LIST with a type code. mjpegAvi combines them into a header
 * list, a movi list holding one JPEG chunk per frame, and an index pointing at those chunks.
 */
#include "platform/screens/video_view.h"

#include "generator_screens_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QMediaPlayer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::waitUntil;

namespace {

void put32(QByteArray &out, quint32 value)
{
    // Grows the buffer and writes into its last four bytes, so values accumulate in call order.
    out.resize(out.size() + 4);
    qToLittleEndian(value, out.data() + out.size() - 4);
}

void put16(QByteArray &out, quint16 value)
{
    out.resize(out.size() + 2);
    qToLittleEndian(value, out.data() + out.size() - 2);
}

QByteArray chunk(const char *id, const QByteArray &data)
{
    QByteArray out(id, 4);
    put32(out, quint32(data.size()));
    out += data;
    // Odd-sized data gets one zero byte of padding, while the size field keeps the unpadded count:
    // 5 bytes of data give a size of 5 and 6 bytes of payload.
    if (data.size() % 2)
        out += '\0';
    return out;
}

QByteArray list(const char *type, const QByteArray &data)
{
    // A LIST chunk's data starts with its four-letter type, so the size counts those 4 bytes too.
    return chunk("LIST", QByteArray(type, 4) + data);
}

// A motion-JPEG AVI of the frames: the plainest video file there is, written here so the test
// needs no encoder and no file of anyone else's.
QByteArray mjpegAvi(const QList<QImage> &frames, int fps)
{
    // Every frame is described with the first frame's size, so frames must hold at least one
    // image.
    const QSize size = frames.first().size();
    QList<QByteArray> jpegs;
    for (const QImage &frame : frames) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 90);
        jpegs.append(jpeg);
    }
    QByteArray avih;
    // Only the frame rate, frame count and picture size vary with the input; the other header
    // values are fixed.
    for (const quint32 value :
         {quint32(1000000 / fps), 0u, 0u, 0x10u, quint32(frames.size()), 0u, 1u, 0u,
          quint32(size.width()), quint32(size.height()), 0u, 0u, 0u, 0u})
        put32(avih, value);
    QByteArray strh("vidsMJPG", 8);
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    for (const quint32 value : {0u, 1u, quint32(fps), 0u, quint32(frames.size()), 0u,
                                0xffffffffu, 0u})
        put32(strh, value);
    for (const quint16 value : {quint16(0), quint16(0), quint16(size.width()),
                                quint16(size.height())})
        put16(strh, value);
    QByteArray strf;
    put32(strf, 40);
    put32(strf, quint32(size.width()));
    put32(strf, quint32(size.height()));
    put16(strf, 1);
    put16(strf, 24);
    strf += "MJPG";
    for (const quint32 value : {quint32(size.width() * size.height() * 3), 0u, 0u, 0u, 0u})
        put32(strf, value);
    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray idx1;
    for (const QByteArray &jpeg : jpegs) {
        idx1 += "00dc";
        put32(idx1, 0x10);
        // Offsets count from the start of the movi type code: the first frame's chunk sits at 4,
        // just after it, and each later one at 4 plus the bytes of all earlier chunks, padding
        // included, because movi grows by whole chunks.
        put32(idx1, quint32(4 + movi.size()));
        put32(idx1, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    // The whole file is one RIFF chunk of type "AVI " holding the header list, the frame list and
    // the index, in that order.
    return chunk("RIFF", QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", idx1));
}

class SaveVCVideoTest : public ::testing::Test, public test::GeneratorScreensFixture {};

} // namespace

TEST_F(SaveVCVideoTest, AVideoStartsAgainFromTheBeginningWhenItEnds)
{
    QList<QImage> frames;
    // Four plain-coloured frames at 10 frames a second make a clip of 0.4 seconds, so two ends
    // come quickly.
    for (const QColor color : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(color);
        frames.append(frame);
    }
    const QString path = home.file(QStringLiteral("clip.avi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mjpegAvi(frames, 10));
    file.close();

    showRoot(new Screen);
    auto *save = qobject_cast<SaveVC *>(board.instantiate(QStringLiteral("SaveVC")));
    save->setIsVideo(true);
    save->setUrl(QUrl::fromLocalFile(path));
    int ends = 0;
    int framesAtSecondEnd = 0;
    navigation->push(save, false);
    ASSERT_NE(save->player(), nullptr);
    // Hooked up after the push, once the screen has created its player.
    QObject::connect(save->player(), &QMediaPlayer::mediaStatusChanged, save,
                     [&](QMediaPlayer::MediaStatus status) {
                         if (status != QMediaPlayer::EndOfMedia)
                             return;
                         // At the second end the frames shown so far are noted, so a later frame
                         // can be told apart.
                         if (++ends == 2)
                             framesAtSecondEnd = save->videoView()->framesShown();
                     });
    EXPECT_TRUE(save->imageView()->isHidden());
    // Two ends already mean one restart; a failure prints both counts and any player error.
    ASSERT_TRUE(waitUntil([&] { return ends >= 2; }, 15000))
        << "ends: " << ends << ", frames: " << save->videoView()->framesShown()
        << ", error: " << save->player()->errorString().toStdString();
    // Frames shown after the second end prove playback went on rather than stopping at the end.
    EXPECT_TRUE(waitUntil([&] { return save->videoView()->framesShown() > framesAtSecondEnd; }))
        << "it plays on after the second end";
    EXPECT_EQ(save->player()->playbackState(), QMediaPlayer::PlayingState);
}
