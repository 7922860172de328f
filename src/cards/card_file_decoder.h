#pragma once

#include "cards/card_document.h"
#include "platform/json/json_value.h"
#include "platform/system/result.h"

#include <QByteArrayView>
#include <QStringView>

namespace velloria {

class JsonValue;

// Reads a card file strictly and within bounds: every value is checked for kind and range before
// it reaches a record, and pictures are measured from their headers before they are decoded.
// CardFile::decode is its public face.
class CardFileDecoder {
public:
    static constexpr QStringView FormatName = u"velloria-card";
    static constexpr int MaxElements = 1000;
    // Bounds on geometry in canvas points, far beyond any card, so that no painter is handed
    // numbers it cannot draw with.
    static constexpr double MaxCanvasSide = 10000.0;
    static constexpr double MaxCoordinate = 1.0e6;
    static constexpr double MaxFontSize = 10000.0;

    static Result<CardDocument> decode(QByteArrayView bytes);
    // The file's top object once it is known to be a card file: within the size cap, JSON, an
    // object, and of our format. Its version and members are left to the reader.
    static Result<JsonValue> cardObject(QByteArrayView bytes);
    // Only the file's top-level keys (version, id, title, times, origin), checked as decode checks
    // them; the card is left empty and no picture is decoded, which is nearly all of the work.
    static Result<CardDocument> heading(QByteArrayView bytes);
    // An origin as card files keep it (the "template" value: an object, or null).
    static Result<CardOrigin> origin(const JsonValue &value);

    static bool isPng(QByteArrayView bytes);
    static bool isJpeg(QByteArrayView bytes);

private:
    CardFileDecoder() = default;

    bool heading(const JsonValue &root, CardDocument &out);
    bool document(const JsonValue &root, CardDocument &out);
    bool origin(const JsonValue *value, CardOrigin &out);
    bool background(const JsonValue &value, CardBackground &out);
    bool elements(const JsonValue &root, Card &card);
    bool element(const JsonValue &value, const QString &subject, CardElement &out);
    bool picture(const JsonValue *value, const QString &subject, Picture &out);
    bool bitmap(const JsonValue &object, const QString &subject, Picture &out);

    bool fail(const QString &message);

    std::optional<Error> m_error;
};

} // namespace velloria
