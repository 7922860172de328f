#pragma once

#include "cards/card_document.h"

#include <QImage>
#include <QRandomGenerator>

namespace velloria::test {

// The card after `edits` edits of the durability run: one text moved and rewritten each time,
// over a noise photo large enough that a write takes a while. Both the editing process and the
// test that kills it make the states from here.
inline CardDocument editState(int edits)
{
    static const QImage photo = [] {
        QImage image(600, 600, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        return image;
    }();
    CardDocument document;
    document.id = QStringLiteral("20261214-120000-durable");
    document.title = QStringLiteral("Durable");
    document.created = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    document.modified = document.created.addSecs(edits);
    document.card.background.picture = Picture::fromBitmap(photo);

    CardElement text;
    text.id = document.card.takeElementId();
    text.kind = CardElement::Kind::Text;
    text.size = QSizeF(210, 55);
    text.center = QPointF(100 + edits % 150, 200 + edits / 2.0);
    text.text = QStringLiteral("Edit %1").arg(edits);
    text.font = FontSpec{QStringLiteral("OpenSans-Bold"), 20};
    text.textColor = QColor(Qt::black);
    document.card.elements.append(text);
    return document;
}

} // namespace velloria::test
