#pragma once

#include "editor/card.h"
#include "merge/guest_list.h"
#include "platform/system/result.h"

#include <QList>

namespace velloria {

// One guest's card: the fields filled and every text refitted to its frame.
struct GuestCard {
    Card card;
    // Texts that do not fit their frame even at the smallest size; drawn all the same.
    QList<quint64> overfullElements;
};

// A card and a guest list made into one card a guest. Making a guest's card reads only constant
// state, so cards of different guests can be made on several threads at once.
class GuestCards {
public:
    // Refused when the list lacks a field the card uses: "The guest list has no column for:
    // Name, Table." (the missing names as the card writes them).
    static Result<GuestCards> make(const Card &card, const GuestList &guests);

    const Card &card() const { return m_card; }
    const GuestList &guests() const { return m_guests; }
    qsizetype count() const { return m_guests.rows.size(); }
    // Row from 0.
    GuestCard cardFor(qsizetype row) const;
    // The guest's value in the first column: what the guest's file is named after.
    QString guestName(qsizetype row) const;

private:
    GuestCards(Card card, GuestList guests);

    Card m_card;
    GuestList m_guests;
};

} // namespace velloria
