#include "guest_cards.h"

#include "editor/card_text_layout.h"
#include "editor/label_fitter.h"
#include "merge/guest_fields.h"

#include <QCoreApplication>

namespace velloria {

namespace {

// Room for rounding in the box computation: a text fitted exactly to its frame is not overfull.
constexpr qreal FitTolerance = 1e-6;

// A text left at size 0 by the fit is not drawn at all, which is no better than one that spills
// out of its frame.
bool isOverfull(const CardElement &element)
{
    if (!element.text || element.text->isEmpty() || !element.font)
        return false;
    const qreal size = element.font->pointSize;
    if (!(size > 0))
        return true;
    const QSizeF box = CardTextLayout::shaped(element.font->name, *element.text)->size(size);
    return box.width() > element.size.width() + FitTolerance
           || box.height() > element.size.height() + FitTolerance;
}

} // namespace

Result<GuestCards> GuestCards::make(const Card &card, const GuestList &guests)
{
    const QStringList missing = GuestFields::missing(GuestFields::namesIn(card), guests.columns);
    if (!missing.isEmpty())
        return Error{QCoreApplication::translate("GuestCards",
                                                 "The guest list has no column for: %1.")
                         .arg(missing.join(QStringLiteral(", ")))};
    return GuestCards(card, guests);
}

GuestCards::GuestCards(Card card, GuestList guests)
    : m_card(std::move(card)), m_guests(std::move(guests))
{
}

GuestCard GuestCards::cardFor(qsizetype row) const
{
    GuestCard guestCard{m_card, {}};
    const QStringList values = m_guests.rows.value(row);
    for (CardElement &element : guestCard.card.elements) {
        // Texts without fields keep the size the person gave them, fitted or not.
        if (!element.text || GuestFields::namesIn(*element.text).isEmpty())
            continue;
        element.text = GuestFields::fill(*element.text, m_guests.columns, values);
        LabelFitter::refit(element);
        if (isOverfull(element))
            guestCard.overfullElements.append(element.id);
    }
    return guestCard;
}

QString GuestCards::guestName(qsizetype row) const
{
    return m_guests.rows.value(row).value(0).trimmed();
}

} // namespace velloria
