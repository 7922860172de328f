/*
 * Tests mail merge of guest-list rows into a card. GuestFields::fill replaces {{field}}
 * placeholders whose names loosely match a column, and namesIn and missing list the fields.
 * GuestCards::make first checks that the card's fields all have columns. cardFor then gives one
 * filled card per row, refitting texts whose values change their length and naming the elements
 * that cannot fit. The fixture card's sizes come from LabelFitter::refit, so the expected sizes
 * follow from the same fit. The last test calls cardFor from four threads at once and expects
 * exactly what one thread gets.
 */
#include "merge/guest_cards.h"
#include "merge/guest_fields.h"

#include "editor/card_text_layout.h"
#include "editor/label_fitter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace velloria;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

const QStringList Columns{u8("First Name"), u8("Table"), u8("Meal")};
// Meal's value is empty, so filling it yields an empty string.
const QStringList Row{u8("Ann"), u8("7"), u8("")};

struct FillCase {
    const char *text;
    const char *filled;
};

class GuestFieldsFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(GuestFieldsFill, ReplacesFieldsOnly)
{
    // Each case is the template and its expected result for the row above.
    EXPECT_EQ(GuestFields::fill(u8(GetParam().text), Columns, Row), u8(GetParam().filled));
}

// Names match regardless of case and of spaces or tabs, inside the braces or around them. Triple
// braces keep one outer pair, and a nested field fills only the inner one. Unclosed, empty or
// unknown fields stay as written, and text around them, non-ASCII included, is copied unchanged.
INSTANTIATE_TEST_SUITE_P(
    Fields, GuestFieldsFill,
    ::testing::Values(FillCase{"Dear {{First Name}}, table {{Table}}", "Dear Ann, table 7"},
                      FillCase{"{{ first name }}|{{firstname}}|{{FIRST\tNAME}}", "Ann|Ann|Ann"},
                      FillCase{"[{{Meal}}]", "[]"},
                      FillCase{"{{Table}} and {{Table}}", "7 and 7"},
                      FillCase{"{{{Table}}}", "{7}"},
                      FillCase{"{{ {{Table}} }}", "{{ 7 }}"},
                      FillCase{"{{Table", "{{Table"},
                      FillCase{"Table}}", "Table}}"},
                      FillCase{"{{}} {{  }}", "{{}} {{  }}"},
                      FillCase{"{{Unknown}}", "{{Unknown}}"},
                      FillCase{"Für {{first name}} 🎉", "Für Ann 🎉"}));

TEST(GuestFieldsNames, EachOnceInOrderOfFirstUse)
{
    // Each name appears once, in the spelling of its first use; "{{table}}" and "{{firstname}}"
    // are repeats, and "{{}}" is no field.
    EXPECT_EQ(GuestFields::namesIn(u8("{{ Table }} {{First Name}} {{table}} {{firstname}} {{}}")),
              (QStringList{u8("Table"), u8("First Name")}));
    // The same loose match applies: "first name" and "TABLE" find columns, so only "Seat" is
    // missing.
    EXPECT_EQ(GuestFields::missing({u8("first name"), u8("Seat"), u8("TABLE")}, Columns),
              QStringList{u8("Seat")});
}

// The font size starts at 0 and LabelFitter::refit sets it for the frame. The center moves down 60
// per id, so id 1 sits at y 160 and id 2 at y 220.
CardElement textElement(quint64 id, const char *text, QSizeF size)
{
    CardElement element;
    element.id = id;
    element.kind = CardElement::Kind::Text;
    element.size = size;
    element.center = QPointF(187.5, 100.0 + 60.0 * qreal(id));
    element.text = u8(text);
    element.font = FontSpec{u8("OpenSans-Regular"), 0};
    element.textColor = QColor(Qt::black);
    LabelFitter::refit(element);
    return element;
}

// The heading's frame is low and wide, so the fit of the field and of a short name is set by the
// height alone; a long name has to shrink to the width.
Card invitation()
{
    Card card;
    card.elements = {textElement(1, "Dear {{ first name }}", QSizeF(300, 30)),
                     textElement(2, "Table {{TABLE}}, {{Meal}}", QSizeF(200, 40)),
                     textElement(3, "You are invited!", QSizeF(250, 50))};
    // lastElementId matches the highest id in use.
    card.lastElementId = 3;
    // A text without fields keeps its size even when it is not the fit.
    card.elements[2].font->pointSize = 11;
    return card;
}

GuestList guests(QList<QStringList> rows)
{
    return GuestList{Columns, rows};
}

TEST(GuestCards, RefusesACardWithFieldsTheListLacks)
{
    Card card = invitation();
    // Element 4 repeats Table and Name with other spellings, so each missing field must still be
    // reported only once.
    card.elements.append(textElement(4, "{{Name}} at {{ Table }}, {{name}}", QSizeF(200, 40)));
    card.elements.append(textElement(5, "{{ Table Number }}", QSizeF(200, 40)));
    const Result<GuestCards> cards =
        GuestCards::make(card, GuestList{{u8("first name"), u8("meal")}, {{u8("Ann"), u8("")}}});
    ASSERT_FALSE(cards.ok());
    // Names follow the order of first use across elements: "TABLE" from element 2 comes before
    // element 4's "Name", and "{{ Table }}" and "{{name}}" are repeats of earlier names.
    EXPECT_EQ(cards.error().message,
              u8("The guest list has no column for: TABLE, Name, Table Number."));
}

TEST(GuestCards, FillsEveryTextWithFieldsForEachGuest)
{
    const Card card = invitation();
    const Result<GuestCards> cards =
        GuestCards::make(card, guests({{u8("  Ann  "), u8("7"), u8("")}, {u8("Bo"), u8("12"), u8("fish")}}));
    ASSERT_TRUE(cards.ok()) << qPrintable(cards.error().message);
    ASSERT_EQ(cards->count(), 2);
    // guestName gives the value without the surrounding spaces.
    EXPECT_EQ(cards->guestName(0), u8("Ann"));
    EXPECT_EQ(cards->guestName(1), u8("Bo"));

    const GuestCard second = cards->cardFor(1);
    EXPECT_EQ(second.card.elements[0].text, u8("Dear Bo"));
    EXPECT_EQ(second.card.elements[1].text, u8("Table 12, fish"));
    // Element 3 has no fields, so it is equal in every member, its point size of 11 included.
    EXPECT_EQ(second.card.elements[2], card.elements[2]);
    EXPECT_TRUE(second.overfullElements.isEmpty());
    // An empty value leaves its field empty.
    EXPECT_EQ(cards->cardFor(0).card.elements[1].text, u8("Table 7, "));
    // Only the texts change.
    Card unfilled = second.card;
    // Putting the card's text and font back on every element must give the card again, so filling
    // changes nothing else: not ids, sizes, positions or colours.
    for (qsizetype i = 0; i < unfilled.elements.size(); ++i) {
        unfilled.elements[i].text = card.elements[i].text;
        unfilled.elements[i].font = card.elements[i].font;
    }
    EXPECT_EQ(unfilled, card);
}

TEST(GuestCards, ALongNameIsRefittedSmallerAShortOneKeepsTheCardsSize)
{
    const Card card = invitation();
    const Result<GuestCards> cards = GuestCards::make(
        card, guests({{u8("Ann"), u8("1"), u8("")},
                      {u8("Maximiliana Wolfeschlegelsteinhausen-Bergerdorff"), u8("1"), u8("")}}));
    ASSERT_TRUE(cards.ok());
    // The heading's point size as fitted for "Dear {{ first name }}".
    const qreal cardSize = card.elements[0].font->pointSize;
    ASSERT_GT(cardSize, 0);

    // "Dear Ann" is short enough that the height still sets the fit, so the size stays the card's.
    EXPECT_EQ(cards->cardFor(0).card.elements[0].font->pointSize, cardSize);

    const GuestCard longName = cards->cardFor(1);
    const CardElement &heading = longName.card.elements[0];
    EXPECT_LT(heading.font->pointSize, cardSize);
    EXPECT_GT(heading.font->pointSize, 0);
    // The refitted text, shaped at its new size, is no wider than its frame.
    const QSizeF box =
        CardTextLayout::shaped(heading.font->name, *heading.text)->size(heading.font->pointSize);
    EXPECT_LE(box.width(), heading.size.width());
    EXPECT_TRUE(longName.overfullElements.isEmpty());
}

// A whole frame side lets the fit reach 0, which draws nothing; a fractional one leaves the text at
// the largest size, spilling out. Both are overfull.
class GuestCardsOverfull : public ::testing::TestWithParam<QSizeF> {};

TEST_P(GuestCardsOverfull, ATextThatCannotFitIsListed)
{
    Card card = invitation();
    card.elements.append(textElement(4, "{{First Name}}", GetParam()));
    card.lastElementId = 4;
    // 400 characters, far too long for either frame.
    const QString endless = u8("Ann ").repeated(100);
    const Result<GuestCards> cards = GuestCards::make(card, guests({{endless, u8("1"), u8("")}}));
    ASSERT_TRUE(cards.ok());
    const GuestCard guestCard = cards->cardFor(0);
    // Only the added element, id 4 at index 3, is listed, and its text keeps the whole value
    // rather than being cut.
    EXPECT_EQ(guestCard.overfullElements, QList<quint64>{4});
    EXPECT_EQ(guestCard.card.elements[3].text, endless);
}

INSTANTIATE_TEST_SUITE_P(Frames, GuestCardsOverfull,
                         ::testing::Values(QSizeF(20, 10), QSizeF(20.5, 10.5)));

TEST(GuestCards, CardsMadeOnSeveralThreadsEqualThoseOfOne)
{
    QList<QStringList> rows;
    // Names are 1 to 5 copies of "Guest n ", so rows need different fits; for example row 7 is
    // three copies.
    for (int i = 0; i < 24; ++i)
        rows.append({u8("Guest %1 ").arg(i).repeated(1 + i % 5), QString::number(i), u8("veg")});
    const Result<GuestCards> cards = GuestCards::make(invitation(), guests(rows));
    ASSERT_TRUE(cards.ok());
    // The reference cards are made on this thread before any worker starts.
    std::vector<GuestCard> expected;
    for (qsizetype row = 0; row < cards->count(); ++row)
        expected.push_back(cards->cardFor(row));

    constexpr int Threads = 4;
    std::vector<std::vector<GuestCard>> made(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // Each thread appends only to its own made[t], and all of them read the same cards.
        threads.emplace_back([&cards, &made, t] {
            for (qsizetype row = 0; row < cards->count(); ++row)
                made[t].push_back(cards->cardFor(row));
        });
    }
    // All threads are joined before any result is read.
    for (std::thread &thread : threads)
        thread.join();
    for (const std::vector<GuestCard> &one : made) {
        ASSERT_EQ(one.size(), expected.size());
        for (size_t row = 0; row < one.size(); ++row) {
            EXPECT_EQ(one[row].card, expected[row].card) << row;
            EXPECT_EQ(one[row].overfullElements, expected[row].overfullElements) << row;
        }
    }
}

} // namespace
