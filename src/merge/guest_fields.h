#pragma once

#include "editor/card.h"

#include <QString>
#include <QStringList>

namespace velloria {

// Guest fields in a card's texts, written `{{Field}}`. A name matches a guest list's column when
// the two are equal with case and blanks set aside: `{{ first name }}`, `{{FirstName}}` and the
// column "First Name" are one field.
class GuestFields {
public:
    // The names a text uses, trimmed, in order of first use, each once (compared case-
    // insensitively).
    static QStringList namesIn(const QString &text);
    // The names all texts of the card use, in element order.
    static QStringList namesIn(const Card &card);
    // The names no column matches: what the list lacks for the card.
    static QStringList missing(const QStringList &names, const QStringList &columns);
    // The text with each field replaced by the guest's value in the matching column; an empty
    // value gives an empty field. Text outside fields, and a field no column matches, is kept as
    // it is.
    static QString fill(const QString &text, const QStringList &columns, const QStringList &row);
};

} // namespace velloria
