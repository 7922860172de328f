/*
 * setItem tears down the previous buttons and builds tool buttons from a navigation item: its left
 * buttons or, failing those, a back button, plus its right buttons. arrange then places them by
 * hand, left ones from the left edge and right ones from the right edge. It centres the title
 * label in the space that remains, elided to fit. The buttons are children of the bar, held as raw
 * pointers in m_back, m_left and m_right.
 */
#include "navigation_bar.h"

#include "platform/screens/tinted_icon.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace velloria {

namespace {
constexpr int Margin = 8;
constexpr int Spacing = 4;
} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent), m_title(new QLabel(this))
{
    setFixedHeight(Height);
    setAutoFillBackground(true);
    QPalette barPalette = palette();
    barPalette.setColor(QPalette::Window, QColor(0xf9, 0xf9, 0xf9));
    setPalette(barPalette);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
}

void NavigationBar::setItem(const NavigationItem *item, const QString &backTitle)
{
    clearButtons();
    m_fullTitle = item ? item->title() : QString();
    // The item's left buttons take the place of a back button; a back button appears only when
    // there are none and backTitle is non-empty.
    if (item && !item->leftBarButtons().isEmpty()) {
        for (const BarButton &button : item->leftBarButtons())
            m_left.append(makeButton(button));
    } else if (!backTitle.isEmpty()) {
        // This BarButton carries no handler; its click emits backTapped instead.
        m_back = makeButton({QStringLiteral("\u2039 ") + backTitle, {}, {}, m_tint, {}});
        connect(m_back, &QToolButton::clicked, this, &NavigationBar::backTapped);
    }
    if (item) {
        for (const BarButton &button : item->rightBarButtons())
            m_right.append(makeButton(button));
    }
    arrange();
}

QToolButton *NavigationBar::makeButton(const BarButton &button)
{
    auto *tool = new QToolButton(this);
    tool->setAutoRaise(true);
    // Reached with Tab; a click does not take focus from the screen below.
    tool->setFocusPolicy(Qt::TabFocus);
    tool->setCursor(Qt::PointingHandCursor);
    // A button's own tint overrides the bar's; an invalid colour means none was given.
    const QColor tint = button.tint.isValid() ? button.tint : m_tint;
    // Plain text or icon on the bar, as on the phone: no bevel, a faint press highlight.
    tool->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent;"
                                       " padding: 4px; color: %1; }"
                                       "QToolButton:pressed { background: rgba(0, 0, 0, 20);"
                                       " border-radius: 6px; }")
                            .arg(tint.name()));
    if (!button.icon.isNull()) {
        tool->setIcon(tintedIcon(button.icon, button.tint, button.iconSize));
        tool->setIconSize(button.iconSize);
        // An icon says nothing to a screen reader: the text names the button there and in the tip.
        tool->setToolTip(button.text);
        tool->setAccessibleName(button.text);
    } else {
        tool->setText(button.text);
        QFont font = tool->font();
        font.setPointSizeF(font.pointSizeF() * 1.1);
        tool->setFont(font);
    }
    if (button.handler)
        connect(tool, &QToolButton::clicked, this, [handler = button.handler] { handler(); });
    tool->adjustSize();
    tool->show();
    return tool;
}

void NavigationBar::clearButtons()
{
    // A button may be the one whose click led here, so it goes later.
    auto retire = [](QToolButton *button) {
        button->hide();
        // Hiding makes the button vanish at once, while deletion waits for the event loop.
        button->deleteLater();
    };
    if (m_back)
        retire(std::exchange(m_back, nullptr));
    // std::exchange empties each list before the loop, so the bar holds no stale pointers
    // afterwards.
    for (QToolButton *button : std::exchange(m_left, {}))
        retire(button);
    for (QToolButton *button : std::exchange(m_right, {}))
        retire(button);
}

void NavigationBar::arrange()
{
    const int h = height();
    int left = Margin;
    QList<QToolButton *> leftSide = m_left;
    if (m_back)
        leftSide.prepend(m_back);
    for (QToolButton *button : leftSide) {
        const QSize size = button->sizeHint();
        button->setGeometry(left, (h - size.height()) / 2, size.width(), size.height());
        // After the loop, left lies one Spacing past the last button's right edge.
        left += size.width() + Spacing;
    }
    int right = width() - Margin;
    for (QToolButton *button : m_right) {
        const QSize size = button->sizeHint();
        right -= size.width();
        button->setGeometry(right, (h - size.height()) / 2, size.width(), size.height());
        right -= Spacing;
    }
    // The title stays centred on the bar, narrowed evenly so it never runs under a button.
    const int side = qMax(left, width() - right);
    // For example, with width 375, left ending at 80 and right ending at 320, side = max(80, 55) =
    // 80, and the title gets 215 px from x 80.
    const int titleWidth = qMax(0, width() - 2 * side);
    m_title->setGeometry(side, 0, titleWidth, h);
    // Eliding always starts from m_fullTitle, so a wider bar shows more of the title again.
    m_title->setText(QFontMetrics(m_title->font()).elidedText(m_fullTitle, Qt::ElideRight,
                                                              titleWidth));
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width change moves the right buttons and the title's span.
    arrange();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0xc6, 0xc6, 0xc8));
    // A one-pixel line on the bottom row serves as the bar's border.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace velloria
