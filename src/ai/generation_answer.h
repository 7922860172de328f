#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velloria {

// What the generation service answered: a JSON object whose "imgpath" is a non-empty list of
// texts, the first being the picture's address. The other shapes are told apart because the
// screens react to them differently.
struct GenerationAnswer {
    enum class Kind { Pictures, NotJson, NotAnObject, NoPicture };

    Kind kind = Kind::NotJson;
    // Pictures: every address, in order.
    QStringList imgpath;
    // NotJson: what the reader found wrong.
    QString error;

    static GenerationAnswer decode(const QByteArray &body);
};

} // namespace velloria
