/*
 * Tests the card file format through CardFile: encode turns a CardDocument into JSON bytes, decode
 * parses and validates them, and read checks the file itself before decoding it. Round trips of
 * five kinds of card must give an equal document, the same rendered pixels and byte-identical
 * re-encoding. A table of one-change corruptions of a small valid file must each be refused with
 * its exact message. Smaller tests cover key order and UTC times, an imported JPEG's bytes, the
 * EncodedPictures cache, the element limit, an example fixture and the paths read refuses.
 */
#include "cards/card_file.h"

#include "card_fixtures.h"
#include "editor/photo_import.h"
#include "export/canvas_renderer.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace velloria;

namespace {

QDateTime utc(const char *text)
{
    // The literals all end in Z, so each parses to a UTC time with its milliseconds.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// Every document gets the same id, title and times, so cases differ only in their card and origin.
// The origin defaults to a default-constructed CardOrigin.
CardDocument document(const Card &card, CardOrigin origin = {})
{
    CardDocument d;
    d.id = QStringLiteral("20261214-212653-7f3a");
    d.title = QStringLiteral("Mia's party");
    d.created = utc("2026-12-14T21:26:53.120Z");
    d.modified = utc("2026-12-15T08:00:00.007Z");
    d.origin = origin;
    d.card = card;
    return d;
}

// Only the geometry and picture are set; the caller gives the element an id taken from its card.
CardElement picture(const Picture &p, const QRectF &frame)
{
    CardElement e;
    e.kind = CardElement::Kind::Image;
    e.setFrame(frame);
    e.picture = p;
    return e;
}

// Each channel's value from its position, and alpha from left to right, so any change of
// format or rounding shows.
QImage gradient(const QSize &size, QImage::Format format)
{
    // Integer division truncates. On 160 x 120, pixel (80, 60) gets red 20400 / 160 = 127, green
    // 15300 / 120 = 127, blue 140 and alpha 40 + 17200 / 160 = 147. Alpha runs from 40 at the left
    // to just under 255, and an RGB32 image drops it.
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixelColor(x, y, QColor(x * 255 / size.width(), y * 255 / size.height(),
                                             (x + y) % 256, 40 + x * 215 / size.width()));
        }
    }
    return image;
}

// A photo picked from a folder and brought onto the card as the editor does.
Picture importedPhoto(const QString &folder)
{
    const QString path = folder + QStringLiteral("/photo.png");
    // QImage::save picks PNG from the suffix, and the import turns it into the picture a card
    // holds; a failed import gives an empty Picture instead of an error.
    gradient(QSize(160, 120), QImage::Format_RGB32).save(path);
    const std::optional<Picture> p = PhotoImport::run(PickedPhoto{path, std::nullopt}, false);
    return p.value_or(Picture());
}

// name labels the test instance; make builds the document and gets a temporary folder for cases
// that need files.
struct RoundTripCase {
    const char *name;
    std::function<CardDocument(const QString &folder)> make;
};

const RoundTripCase roundTripCases[] = {
    {"texts", [](const QString &) {
         // A newline, Cyrillic, an emoji and a half-transparent colour test text and colour
         // encoding together.
         Card card = test::captionCard(QStringLiteral("Zoë turns 30!\nПраздник · 🎉"),
                                       QColor(200, 30, 60, 128));
         // A font size with many binary digits and a centre from 0.1 + 0.2, which is not exactly
         // 0.3, check that doubles come back bit for bit.
         card.elements[0].font = FontSpec{QStringLiteral("Lobster-Regular"), 31.287109375};
         card.elements[0].center = QPointF(0.1 + 0.2, 1.0 / 3.0 + 200);
         CardElement second = card.elements[0];
         // The copy of the first element takes a fresh id, so ids stay unique within the card.
         second.id = card.takeElementId();
         second.text = QStringLiteral("Saturday at 4");
         second.font = FontSpec{QStringLiteral("OpenSans-Regular"), 18};
         // A template's colour is made of floats: 16 bits a channel.
         second.textColor = QColor::fromRgbF(0.3f, 0.61f, 0.9f, 0.85f);
         second.center = QPointF(187.5, 400);
         card.elements.append(second);
         return document(card);
     }},
    {"shipped and tinted art", [](const QString &) {
         Card card;
         card.elements.append(picture(Picture{QStringLiteral("balloons_bright"), {}, false, {}},
                                      QRectF(20, 30, 150, 150)));
         // The same art kind as the first element but with the third field true, a tint colour and
         // a different content mode.
         CardElement tinted = picture(Picture{QStringLiteral("birthday_cake"), {}, true, {}},
                                      QRectF(180, 200, 150, 120));
         tinted.tintColor = QColor(93, 17, 247);
         tinted.contentMode = ContentMode::AspectFit;
         card.elements.append(tinted);
         for (CardElement &e : card.elements)
             e.id = card.takeElementId();
         return document(card, CardOrigin{CardOrigin::Kind::Template, QStringLiteral("Birthday"),
                                          QStringLiteral("Invitation"), 2, {}});
     }},
    {"bitmap with alpha, turned, scaled and faded", [](const QString &) {
         Card card;
         CardElement e = picture(Picture::fromBitmap(gradient(QSize(64, 48), QImage::Format_ARGB32)),
                                 QRectF(50, 60, 200, 150));
         // The rotation and the uneven scale combine into one transform, which must come back
         // unchanged along with opacity, content mode and tint image colour.
         e.transform = QTransform().rotate(33.5).scale(1.25, 0.8);
         e.opacity = 0.35;
         e.contentMode = ContentMode::AspectFill;
         e.tintImageColor = QColor(Qt::black);
         e.id = card.takeElementId();
         // Set after the one id was taken, so the counter stands above every id present, and the
         // file must keep it instead of working it out from the elements.
         card.lastElementId = 7; // ids of removed elements stay taken
         card.elements.append(e);
         return document(card);
     }},
    {"imported JPEG photo", [](const QString &folder) {
         Card card;
         // A card holding the photo as the import produced it, checked further by the JPEG test
         // below.
         CardElement e = picture(importedPhoto(folder), QRectF(30, 40, 300, 225));
         e.id = card.takeElementId();
         card.elements.append(e);
         return document(card);
     }},
    {"background colour and generated picture", [](const QString &) {
         Card card;
         // A translucent background colour under a generated bitmap, with a picture origin instead
         // of a template.
         card.background.color = QColor(255, 240, 200, 230);
         card.background.picture = Picture::fromBitmap(gradient(QSize(90, 128), QImage::Format_RGB32));
         card.background.contentMode = ContentMode::AspectFit;
         return document(card, CardOrigin{CardOrigin::Kind::Picture, {}, {}, 0,
                                          QStringLiteral("https://example.org/generated/42.png")});
     }},
};

class CardFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CardFileRoundTrip, GivesTheSameCardAndTheSamePixels)
{
    // The folder lives until the test ends, because the imported photo case writes its source file
    // there.
    const QTemporaryDir folder;
    const CardDocument original = GetParam().make(folder.path());
    const QByteArray bytes = CardFile::encode(original);
    const Result<CardDocument> decoded = CardFile::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    // created is also compared as ISO text with milliseconds, so its offset and milliseconds are
    // checked as written.
    EXPECT_EQ(*decoded, original);
    EXPECT_EQ(decoded->created.toString(Qt::ISODateWithMs), original.created.toString(Qt::ISODateWithMs));

    // Rendering both cards compares what a person would see, beyond field equality.
    const QImage before = CanvasRenderer::renderImage(original.card);
    const QImage after = CanvasRenderer::renderImage(decoded->card);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after);

    // Encoded bytes are kept as they are, so the next save writes the same file.
    EXPECT_EQ(CardFile::encode(*decoded), bytes);
}

// gtest allows only letters, digits and underscores in parameter names, so everything else becomes
// '_', turning "imported JPEG photo" into "imported_JPEG_photo". The cast to unsigned char keeps
// isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cards, CardFileRoundTrip, testing::ValuesIn(roundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(CardFile, KeepsAnImportedPhotosJpegBytesAsTheyAre)
{
    const QTemporaryDir folder;
    const Picture photo = importedPhoto(folder.path());
    // These are the bytes a JPEG file starts with, so the import produced a JPEG.
    ASSERT_TRUE(photo.encoded.startsWith("\xff\xd8\xff"));
    Card card;
    card.elements.append(picture(photo, QRectF(0, 0, 100, 75)));
    card.elements[0].id = card.takeElementId();

    const QByteArray bytes = CardFile::encode(document(card));
    // The picture is written as its type and the base64 of the photo's own bytes, not encoded
    // again from the bitmap.
    EXPECT_TRUE(bytes.contains("\"type\":\"image/jpeg\",\"data\":\"" + photo.encoded.toBase64() + '"'));
    const Result<CardDocument> decoded = CardFile::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    EXPECT_EQ(decoded->card.elements[0].picture.encoded, photo.encoded);
}

TEST(CardFile, WritesKeysInTheirOrderAndTimesInUtcWithMilliseconds)
{
    CardDocument d = document(test::captionCard(QStringLiteral("Hi"), Qt::black));
    // With an offset of 3600 s (+01:00), 22:26:53.120 local becomes 21:26:53.120 UTC, which the
    // expected prefix writes with Z.
    d.created = QDateTime(QDate(2026, 12, 14), QTime(22, 26, 53, 120), QTimeZone(3600));
    const QByteArray bytes = CardFile::encode(d);
    // The prefix pins the key order and number forms. It includes template as null for a default
    // origin and canvas sizes written with a fractional part, 375.0 rather than 375.
    EXPECT_TRUE(bytes.startsWith(R"({"format":"velloria-card","version":1,"id":"20261214-212653-7f3a","title":"Mia's party","created":"2026-12-14T21:26:53.120Z","modified":"2026-12-15T08:00:00.007Z","template":null,"canvas":{"width":375.0,"height":530.25},"background":{)"))
        << bytes.left(300).toStdString();
    // The elements array closes, and lastElementId is the final key.
    EXPECT_TRUE(bytes.endsWith(R"(],"lastElementId":1})"));
}

TEST(EncodedPictures, EncodesEachBitmapOnceAndSavesTheSameBytes)
{
    Card card;
    card.background.picture = Picture::fromBitmap(gradient(QSize(300, 400), QImage::Format_RGB32));
    const CardDocument d = document(card);
    EncodedPictures cache;

    // QByteArray shares its data, so equal constData pointers show that the second call returned
    // the cached buffer instead of a new encoding.
    const QByteArray first = cache.bytesFor(d.card.background.picture);
    const QByteArray again = cache.bytesFor(d.card.background.picture);
    // The very bytes of the first encoding: nothing was encoded the second time.
    EXPECT_EQ(again.constData(), first.constData());
    // Encoding with the cache, twice, and without it all give the same bytes, so the cache changes
    // only the work done.
    EXPECT_EQ(CardFile::encode(d, &cache), CardFile::encode(d, &cache));
    EXPECT_EQ(CardFile::encode(d, &cache), CardFile::encode(d));
}

QByteArray bigEndian(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Builds a PNG chunk: the data length as 4 big-endian bytes, the type, the data, and the inverted
// CRC-32 over type and data, computed bit by bit. An empty IDAT comes out as 12 bytes.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = type + data;
    quint32 crc = 0xffffffff;
    for (const char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return bigEndian(quint32(data.size())) + body + bigEndian(~crc);
}

// A PNG signature and a header chunk that declares the size, then an empty data chunk: a reader
// learns the size and finds no pixels.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // The header chunk's data is 13 bytes: width, height and the five bytes noted. No end chunk
    // follows.
    const QByteArray header = bigEndian(width) + bigEndian(height)
                              + QByteArray("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("IDAT", QByteArray());
}

// A small valid file; each bad case changes one part of it.
QByteArray validFile()
{
    // The raw pieces join into one literal: element 1 is an image of shipped art, and element 2 is
    // text. lastElementId 2 equals the highest id, and each bad case's search text must occur
    // here.
    return R"({"format":"velloria-card","version":1,"id":"c1","title":"t",)"
           R"("created":"2026-12-14T21:26:53.120Z","modified":"2026-12-14T21:26:53.120Z",)"
           R"("canvas":{"width":375.0,"height":530.25},)"
           R"("background":{"color":"#FFFFFFFF","picture":null,"contentMode":"aspectFill"},)"
           R"("elements":[{"id":1,"kind":"image","size":{"width":10.0,"height":20.0},)"
           R"("center":{"x":5.0,"y":5.0},"transform":[1.0,0.0,0.0,1.0,0.0,0.0],"opacity":1.0,)"
           R"("picture":{"art":"balloons_bright"},"contentMode":"scaleToFill"},)"
           R"({"id":2,"kind":"text","size":{"width":10.0,"height":20.0},)"
           R"("center":{"x":5.0,"y":5.0},"transform":[1.0,0.0,0.0,1.0,0.0,0.0],"opacity":1.0,)"
           R"("text":"Hi","font":{"name":"OpenSans-Bold","size":12.0},"color":"#000000FF",)"
           R"("alignment":"center"}],"lastElementId":2})";
}

// An embedded picture object: the given type and the base64 of the bytes.
QByteArray embedded(const QByteArray &type, const QByteArray &bytes)
{
    return R"({"type":")" + type + R"(","data":")" + bytes.toBase64() + R"("})";
}

struct BadFile {
    const char *name;
    std::function<QByteArray()> bytes;
    const char *message;
};

// Replaces the first occurrence of from in the valid file. When from is not found it returns empty
// bytes, which the parameterized test reports as a case that no longer changes the file.
QByteArray replaced(const char *from, const QByteArray &to)
{
    QByteArray bytes = validFile();
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, qsizetype(strlen(from)), to);
}

// Messages name elements by position, not id: the repeated-id case gives the second element id 1
// and still reports element 2. The 70 MB case is refused on size alone. In the year-9999 case,
// 23:30 at -01:00 is 00:30 UTC in year 10000, which the format cannot hold.
const BadFile badFiles[] = {
    {"truncated", [] { return validFile().left(200); },
     "The card file is damaged: it is not valid JSON."},
    {"not JSON", [] { return QByteArray("BEGIN:VCARD"); },
     "The card file is damaged: it is not valid JSON."},
    {"JSON but not an object", [] { return QByteArray("[1,2]"); },
     "The file is not a Velloria card."},
    {"another format", [] { return replaced("velloria-card", "greeting-card"); },
     "The file is not a Velloria card."},
    {"no format", [] { return replaced(R"("format":"velloria-card",)", ""); },
     "The file is not a Velloria card."},
    {"version 2", [] { return replaced(R"("version":1)", R"("version":2)"); },
     "This card was made with a newer version of Velloria (format version 2). Update Velloria "
     "to open it."},
    {"version as text", [] { return replaced(R"("version":1)", R"("version":"1")"); },
     "The card file is damaged: the card has an invalid version."},
    {"70 MB", [] { return QByteArray(70 * 1024 * 1024, ' '); },
     "The card file is larger than 64 MB."},
    {"no canvas", [] { return replaced(R"("canvas":{"width":375.0,"height":530.25},)", ""); },
     "The card file is damaged: the card has no canvas."},
    {"time without its offset", [] { return replaced("53.120Z", "53.120"); },
     "The card file is damaged: the card has an invalid created."},
    {"no background",
     [] { return replaced(R"("background":{"color":"#FFFFFFFF","picture":null,"contentMode":"aspectFill"},)", ""); },
     "The card file is damaged: the card has no background."},
    {"template of another kind",
     [] { return replaced(R"("title":"t",)", R"("title":"t","template":{"kind":"sticker"},)"); },
     "The card file is damaged: the template has an invalid kind."},
    {"time that is past year 9999 in UTC",
     [] { return replaced("2026-12-14T21:26:53.120Z", "9999-12-31T23:30:00.000-01:00"); },
     "The card file is damaged: the card has an invalid created."},
    {"element without size", [] { return replaced(R"("size":{"width":10.0,"height":20.0},)", ""); },
     "The card file is damaged: element 1 has no size."},
    {"negative size", [] { return replaced(R"("width":10.0)", R"("width":-10.0)"); },
     "The card file is damaged: element 1 has a negative size."},
    {"number beyond a double", [] { return replaced(R"("x":5.0)", R"("x":1e999)"); },
     "The card file is damaged: element 1 has a number too large in its center."},
    {"transform with a projection",
     [] { return replaced("[1.0,0.0,0.0,1.0,0.0,0.0]", "[1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0]"); },
     "The card file is damaged: element 1 has an invalid transform."},
    {"opacity above 1", [] { return replaced(R"("opacity":1.0)", R"("opacity":1.5)"); },
     "The card file is damaged: element 1 has an opacity outside 0 to 1."},
    {"unknown kind", [] { return replaced(R"("kind":"image")", R"("kind":"video")"); },
     "The card file is damaged: element 1 has an invalid kind."},
    {"text aligned left", [] { return replaced(R"("alignment":"center")", R"("alignment":"left")"); },
     "The card file is damaged: element 2 has an invalid alignment."},
    {"colour of six digits", [] { return replaced("#000000FF", "#000000"); },
     "The card file is damaged: element 2 has an invalid color."},
    {"repeated id", [] { return replaced(R"("id":2)", R"("id":1)"); },
     "The card file is damaged: element 2 has the id of an earlier element."},
    {"id above lastElementId", [] { return replaced(R"("lastElementId":2)", R"("lastElementId":1)"); },
     "The card file is damaged: element 2 has an id above the card's lastElementId."},
    {"embedded text as a picture",
     [] { return replaced(R"({"art":"balloons_bright"})", embedded("image/png", "not a picture")); },
     "The card file is damaged: the picture of element 1 is not a PNG or JPEG picture."},
    {"PNG declared as JPEG",
     [] { return replaced(R"({"art":"balloons_bright"})", embedded("image/jpeg", pngHeader(2, 2))); },
     "The card file is damaged: the picture of element 1 is not a PNG or JPEG picture."},
    {"GIF",
     [] { return replaced(R"({"art":"balloons_bright"})", embedded("image/gif", "GIF89a")); },
     "The card file is damaged: the picture of element 1 is not a PNG or JPEG picture."},
    {"PNG header without pixels",
     [] { return replaced(R"({"art":"balloons_bright"})", embedded("image/png", pngHeader(2, 2))); },
     "The card file is damaged: the picture of element 1 cannot be decoded."},
    {"20000 x 20000 PNG",
     [] { return replaced(R"({"art":"balloons_bright"})", embedded("image/png", pngHeader(20000, 20000))); },
     "The card file cannot be opened: the picture of element 1 is too large (20000 x 20000 "
     "pixels)."},
    {"base64 that does not decode",
     [] { return replaced(R"({"art":"balloons_bright"})", R"({"type":"image/png","data":"iVBO*w0K"})"); },
     "The card file is damaged: the picture of element 1 is not valid base64."},
    {"background picture that is not a picture",
     [] { return replaced(R"("picture":null)", R"("picture":)" + embedded("image/jpeg", "\xff\xd8\xff not really")); },
     "The card file is damaged: the picture of the background cannot be decoded."},
};

class CardFileRefuses : public testing::TestWithParam<BadFile> {};

TEST_P(CardFileRefuses, WithItsMessage)
{
    const QByteArray bytes = GetParam().bytes();
    // Empty bytes mean the search text was not in the valid file, so the case would test nothing.
    ASSERT_FALSE(bytes.isEmpty()) << "the case no longer changes the valid file";
    const Result<CardDocument> decoded = CardFile::decode(bytes);
    ASSERT_FALSE(decoded.ok());
    // Messages are compared as std::string so gtest prints both texts in full on a mismatch.
    EXPECT_EQ(decoded.error().message.toStdString(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, CardFileRefuses, testing::ValuesIn(badFiles),
                         [](const testing::TestParamInfo<BadFile> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The cases above change a file that is itself accepted, so each fails for its own reason.
TEST(CardFile, AcceptsTheFileTheBadCasesChangeAndIgnoresUnknownKeys)
{
    // The file the bad cases change must itself decode with both elements, or a case could fail
    // for a reason other than its own change.
    const Result<CardDocument> decoded = CardFile::decode(validFile());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    EXPECT_EQ(decoded->card.elements.size(), 2);
    // An unknown key with nested content has to be skipped, not refused.
    const QByteArray extended = replaced(R"("title":"t",)", R"("title":"t","sticker":{"a":[1]},)");
    EXPECT_TRUE(CardFile::decode(extended).ok());
}

// The example of docs/card-format.md, as people who write card files by hand see it.
TEST(CardFile, OpensTheDocumentedExample)
{
    const Result<CardDocument> read =
        CardFile::read(QStringLiteral(VELLORIA_FIXTURES_DIR "/cards/example.velloria"));
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    const Card &card = read->card;
    EXPECT_EQ(read->origin.kind, CardOrigin::Kind::Template);
    EXPECT_EQ(read->origin.number, 2);
    ASSERT_EQ(card.elements.size(), 3);
    // Three elements with a counter of 4: ids are kept as written, not renumbered.
    EXPECT_EQ(card.lastElementId, 4u);
    EXPECT_EQ(card.elements[0].tintColor, QColor(0x5d, 0x11, 0xf7));
    // rotationDegrees is worked out from the transform, so the comparison allows a tolerance of
    // 1e-9 for floating error.
    EXPECT_NEAR(card.elements[1].rotationDegrees(), 30, 1e-9);
    // A translucent pixel of the embedded bitmap must decode with its exact colour and alpha.
    EXPECT_EQ(card.elements[1].picture.bitmap.pixelColor(1, 0), QColor(0, 0, 255, 128));
    EXPECT_EQ(card.elements[2].text, QStringLiteral("Mia turns 7!\nSaturday at 4"));
}

TEST(CardFile, RefusesMoreThanAThousandElements)
{
    Card card;
    // 1001 elements, one over the limit. With the last one removed, exactly 1000 must be accepted,
    // so the limit includes 1000.
    for (int i = 0; i < 1001; ++i) {
        CardElement e = picture(Picture{QStringLiteral("balloons_bright"), {}, false, {}},
                                QRectF(0, 0, 10, 10));
        e.id = card.takeElementId();
        card.elements.append(e);
    }
    const Result<CardDocument> decoded = CardFile::decode(CardFile::encode(document(card)));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().message,
              QStringLiteral("The card file is damaged: the card has more than 1000 elements."));
    card.elements.removeLast();
    EXPECT_TRUE(CardFile::decode(CardFile::encode(document(card))).ok());
}

TEST(CardFileRead, ReadsRegularFilesOnly)
{
    const QTemporaryDir folder;
    const QString card = folder.filePath(QStringLiteral("card.velloria"));
    const QString fifo = folder.filePath(QStringLiteral("fifo.velloria"));
    const QString large = folder.filePath(QStringLiteral("large.velloria"));
    const QString missing = folder.filePath(QStringLiteral("missing.velloria"));
    {
        QFile file(card);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(validFile());
        QFile big(large);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize gives the file 70 MiB without writing its content. The inner block closes both
        // files before they are read.
        ASSERT_TRUE(big.resize(70 * 1024 * 1024));
    }
    // A FIFO with no writer, so read has to refuse it before opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // The valid file written above reads without error, so the refusals below come from the path
    // alone.
    EXPECT_TRUE(CardFile::read(card).ok());
    // Nobody writes into the FIFO: a blocking open would never return.
    const struct {
        QString path;
        QString message;
    } refused[] = {
        {fifo, fifo + QStringLiteral(" is not a card file: it is not a regular file.")},
        {folder.path(), folder.path() + QStringLiteral(" is not a card file: it is not a regular file.")},
        {large, QStringLiteral("The card file is larger than 64 MB.")},
        {missing, QStringLiteral("The card file %1 cannot be opened.").arg(missing)},
    };
    // Every path must fail with its message exactly; the missing file's message names its path.
    for (const auto &c : refused) {
        const Result<CardDocument> read = CardFile::read(c.path);
        ASSERT_FALSE(read.ok()) << c.path.toStdString();
        EXPECT_EQ(read.error().message, c.message);
    }
}

} // namespace
