#pragma once

#include "editor/card.h"

#include <QDateTime>
#include <QString>

namespace velloria {

// Where a kept card began: a catalog template, a picture (a generated invitation picture or a
// template picture at an address), or nothing known.
struct CardOrigin {
    enum class Kind { None, Template, Picture };

    Kind kind = Kind::None;
    QString category;       // template: the category key, "Birthday"
    QString parentCategory; // template: the parent category key, "Invitation"
    qint64 number = 0;      // template: its number in the category, from 1
    QString pictureAddress; // picture: the address it was loaded from

    friend bool operator==(const CardOrigin &, const CardOrigin &) = default;
};

// One kept card: what a card file holds. The id names the file (`<id>.velloria`) and is unique in
// the cards folder; times are UTC, to the millisecond.
struct CardDocument {
    QString id;
    QString title;
    QDateTime created;
    QDateTime modified;
    CardOrigin origin;
    Card card;

    friend bool operator==(const CardDocument &, const CardDocument &) = default;
};

} // namespace velloria
