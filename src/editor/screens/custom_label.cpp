#include "custom_label.h"

#include "editor/card.h"
#include "editor/label_fitter.h"


namespace velloria {

CustomLabel::CustomLabel(Card *card, quint64 elementId, QGraphicsItem *parent)
    : CardElementItem(card, elementId, parent)
{
}

QString CustomLabel::text() const
{
    const CardElement *record = element();
    return record && record->text ? *record->text : QString();
}

void CustomLabel::refit()
{
    CardElement *record = element();
    if (!record)
        return;
    // Fitted to the size the sticker gave, which a gesture changes before the record hears it.
    CardElement fitted = *record;
    fitted.size = contentSize();
    if (LabelFitter::refit(fitted))
        record->font = fitted.font;
    update();
}

void CustomLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintElement(*painter);
}

} // namespace velloria
