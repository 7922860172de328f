#pragma once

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
};

} // namespace velloria
