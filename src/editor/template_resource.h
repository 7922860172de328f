#pragma once

#include "card.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velloria {

// The template document shipped for a category and number: the resource
// "<catName>Json<number>.json". Nothing, silently, when there is none; nothing, with the reason on
// the console, when it cannot be read.
class TemplateResource {
public:
    static std::optional<QByteArray> read(const QString &catName, qint64 number);
    // The template as a card at the default width; nothing when it cannot be read or decoded.
    static std::optional<Card> card(const QString &catName, qint64 number);
};

} // namespace velloria
