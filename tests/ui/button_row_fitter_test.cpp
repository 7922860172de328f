/*
 * Checks that a fitter shrinks the font of a row of rounded buttons when the row is squeezed, and
 * restores it when room comes back. Row builds the buttons between stretches and hands each one to
 * a single fitter. showAt forces a width and runs the layout. The tests compare the first button's
 * point size with the row's own size, and each text with its button's width.
 */
#include "ui/button_row_fitter.h"
#include "ui/rounded_corner_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// A row laid out as the editor's top bar, inside a window that sets its width as a screen's
// layout would, whatever the row asks for.
struct Row {
    // Room a button needs beyond its text's advance; the same value goes to the fitter and to
    // everyTextFits.
    static constexpr int TextMargin = 28;

    QWidget window;
    // Owned by window, which deletes it; the reference only names it.
    QWidget &widget = *new QWidget(&window);
    QList<QAbstractButton *> buttons;

    explicit Row(const QStringList &texts)
    {
        auto *layout = new QHBoxLayout(&widget);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(8);
        for (const QString &text : texts) {
            auto *button = new RoundedCornerButton(text, &widget);
            button->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; }"));
            // Matched by text, not position: the stretches put the first button at the left and
            // the last at the right.
            if (text == texts.last())
                layout->addStretch(1);
            layout->addWidget(button);
            if (text == texts.first())
                layout->addStretch(1);
            buttons.append(button);
        }
        // Its 6 is the floor the last test expects the point size to stop at.
        auto *fitter = new ButtonRowFitter(&widget, 6);
        for (QAbstractButton *button : buttons)
            fitter->addButton(button, TextMargin);
    }

    void showAt(int width)
    {
        window.resize(width, 50);
        // Sets the widget's width directly, whatever the layout's minimum; activate then applies
        // the layout at once.
        widget.setGeometry(0, 0, width, 50);
        window.show();
        widget.layout()->activate();
    }

    qreal pointSize() const { return buttons.first()->font().pointSizeF(); }

    bool everyTextFits() const
    {
        for (QAbstractButton *button : buttons) {
            const QFontMetrics metrics(button->font());
            if (button->width() < metrics.horizontalAdvance(button->text()) + TextMargin)
                return false;
        }
        return true;
    }
};

const QStringList LongTexts{QStringLiteral("Zurück"), QStringLiteral("Rückgängig"),
                            QStringLiteral("Wiederholen"), QStringLiteral("Zurücksetzen"),
                            QStringLiteral("Exportieren")};

TEST(ButtonRowFitterTest, ANarrowRowShrinksItsButtonsUntilEveryTextFits)
{
    Row row(LongTexts);
    const qreal ownSize = row.widget.font().pointSizeF();
    row.showAt(480);
    EXPECT_LT(row.pointSize(), ownSize);
    EXPECT_TRUE(row.everyTextFits());
    // The shrunken row must also ask for no more than the given 480.
    EXPECT_LE(row.widget.layout()->minimumSize().width(), 480);
}

TEST(ButtonRowFitterTest, RoomComingBackRestoresTheRowsOwnFont)
{
    Row row(LongTexts);
    const qreal ownSize = row.widget.font().pointSizeF();
    row.showAt(480);
    row.showAt(1200);
    EXPECT_EQ(row.pointSize(), ownSize);
    EXPECT_TRUE(row.everyTextFits());
}

TEST(ButtonRowFitterTest, TheFontStopsAtItsFloorInARowTooNarrowForAnySize)
{
    Row row(LongTexts);
    row.showAt(60);
    EXPECT_DOUBLE_EQ(row.pointSize(), 6);
}

} // namespace
} // namespace velloria
