/*
 * Paints each countdown row of the list view and decides where its parts sit. geometry derives
 * every rectangle from the row's rectangle alone. paint reads the name, the date text and the days
 * left from CounterListModel's roles, then draws the card, the texts and either the badge or the
 * count box. countPointSize caches fitted count sizes across paints; the cache is mutable because
 * painting is const, and it is dropped whenever the base font or the box size changes.
 */
#include "counter_cell.h"

#include "countdown/screens/counter_list_model.h"
#include "platform/screens/focus_ring.h"
#include "ui/fittable_font_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace velloria {

namespace {

const QColor CardColor(Qt::white);
const QColor PressedColor(0xe5, 0xe5, 0xea);
const QColor NameColor(0x1c, 0x1c, 0x1e);
const QColor DateColor(0x6c, 0x6c, 0x70);
const QColor TodayColor(0x34, 0xa8, 0x53);
const QColor BoxColor(0x5b, 0x4c, 0xd6);

// Takes the font by value, so the caller's font is left unchanged.
QFont withPointSize(QFont font, qreal size, bool bold)
{
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

// Example for a 400×70 row at the origin: the card is 376×60 at (12,5), so side is 48. The
// days-left box is 56×48 at (321,11), and its number area is 48×28 at (325,13). The Today badge is
// 64×26 at (313,21). Text runs from x 26 to 303, 277 wide. Room for both right-hand parts is
// always kept, so the text width is the same whether or not a row has a count.
CounterCell::Geometry CounterCell::geometry(const QRect &row)
{
    Geometry g;
    g.card = row.adjusted(12, 5, -12, -5);
    const int side = g.card.height() - 12;
    g.daysLeftView = QRect(g.card.right() - 10 - side - 8, g.card.top() + 6, side + 8, side);
    g.daysLeftLbl = QRect(g.daysLeftView.left() + 4, g.daysLeftView.top() + 2,
                          g.daysLeftView.width() - 8, g.daysLeftView.height() * 3 / 5);
    g.todayView = QRect(g.card.right() - 10 - 64, g.card.center().y() - 13, 64, 26);
    const int textLeft = g.card.left() + 14;
    const int textRight = std::min(g.daysLeftView.left(), g.todayView.left()) - 10;
    g.nameLbl = QRect(textLeft, g.card.top() + 8, textRight - textLeft, 24);
    g.dateLbl = QRect(textLeft, g.card.top() + 33, textRight - textLeft, 18);
    return g;
}

QFont CounterCell::fittedFont(const QString &text, QFont font, const QSize &box)
{
    // Measured as a wrapping label, so both the width and the height of the box count; the
    // smallest size is used even if the text still overflows.
    font.setPointSizeF(FittableFontLabel::fittedPointSize(
        font, text, QSizeF(box), CountMaxPointSize, qreal(CountMinPointSize) / CountMaxPointSize,
        0));
    return font;
}

qreal CounterCell::countPointSize(const QString &count, const QFont &base, const QSize &box) const
{
    // Cached sizes stay valid only for the font and box they were fitted with. Every row of one
    // width gets the same box, so entries are reused until a resize or a font change, when the
    // next paint starts over.
    if (base != m_fittedBase || box != m_fittedBox) {
        m_fittedSizes.clear();
        m_fittedBase = base;
        m_fittedBox = box;
    }
    auto fitted = m_fittedSizes.constFind(count);
    if (fitted == m_fittedSizes.cend()) {
        // Fitting starts from the bold maximum size, the same weight the count is drawn in.
        const QFont largest = withPointSize(base, CountMaxPointSize, true);
        fitted = m_fittedSizes.insert(count, fittedFont(count, largest, box).pointSizeF());
    }
    return *fitted;
}

void CounterCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const Geometry g = geometry(option.rect);
    // save and restore keep the antialiasing, pen and font changes from leaking into the view's
    // own painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(g.card), CornerRadius, CornerRadius);
    // A pressed or selected row is drawn in the darker pressed colour.
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_Selected);
    painter->fillPath(card, pressed ? PressedColor : CardColor);

    const QFont base = option.font;
    const QFont nameFont = withPointSize(base, 13, true);
    const QFont dateFont = withPointSize(base, 10, false);
    painter->setFont(nameFont);
    painter->setPen(NameColor);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(g.nameLbl, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, g.nameLbl.width()));
    painter->setFont(dateFont);
    painter->setPen(DateColor);
    const QString date = index.data(CounterListModel::DateRole).toString();
    painter->drawText(g.dateLbl, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(dateFont).elidedText(date, Qt::ElideRight, g.dateLbl.width()));

    const QVariant daysLeft = index.data(CounterListModel::DaysLeftRole);
    // An invalid value means the date had no day, so neither the badge nor the box is drawn.
    if (daysLeft.isValid()) {
        const qint64 days = daysLeft.toLongLong();
        // A count of zero or below shows the Today badge instead of a number.
        if (days < 1) {
            QPainterPath badge;
            badge.addRoundedRect(QRectF(g.todayView), 13, 13);
            painter->fillPath(badge, TodayColor);
            painter->setPen(Qt::white);
            painter->setFont(withPointSize(base, 10, true));
            painter->drawText(g.todayView, Qt::AlignCenter, tr("Today"));
        } else {
            QPainterPath box;
            box.addRoundedRect(QRectF(g.daysLeftView), 8, 8);
            painter->fillPath(box, BoxColor);
            painter->setPen(Qt::white);
            const QString count = QString::number(days);
            painter->setFont(
                withPointSize(base, countPointSize(count, base, g.daysLeftLbl.size()), true));
            painter->drawText(g.daysLeftLbl, Qt::AlignCenter, count);
            painter->setFont(withPointSize(base, 7, false));
            // The caption fills what is left of the box under the number. In the 400-wide example
            // it starts at y 40 and is 16 high, leaving 2 points at the bottom.
            const QRect caption(g.daysLeftView.left(), g.daysLeftLbl.bottom(),
                                g.daysLeftView.width(),
                                g.daysLeftView.bottom() - g.daysLeftLbl.bottom() - 2);
            // Only a count of exactly 1 takes the singular.
            painter->drawText(caption, Qt::AlignCenter, days == 1 ? tr("day left") : tr("days left"));
        }
    }
    // The countdown that Up, Down and Enter act on.
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, QRectF(g.card), CornerRadius);
    painter->restore();
}

QSize CounterCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row has the same height; the width simply follows the view.
    return QSize(option.rect.width(), RowHeight);
}

} // namespace velloria
