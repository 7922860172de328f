#pragma once

#include <QFont>
#include <QObject>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QStyleOptionViewItem;

namespace velloria {

class BubbleTextLayout;
class ChatListModel;

// Where the parts of a chat row go, inside the rectangle the list gives the row.
struct ChatBubbleGeometry {
    QRect bubble;
    QRect text;
    // An answer's buttons; empty for a question.
    QRect copyBtn;
    QRect shareBtn;
    // An answer's "No answer: …" line under the bubble; empty when nothing failed.
    QRect failure;
};

// The sizes of the chat's rows and the wrapped lines of their texts, kept per row: a changed row
// is measured again alone (and, when its text grew at the end, only its last lines), and
// rowHeightChanged() says when the list must place its rows again. The width of every item is
// the list's width less 15; its height, the text's height at the width it is drawn at, plus 50
// for an answer (room for its buttons) or 15 for a question, plus an answer's failure line.
class ChatBubbleLayouts : public QObject {
    Q_OBJECT
public:
    static constexpr int ItemInset = 15;
    static constexpr int AnswerExtra = 50;
    static constexpr int QuestionExtra = 15;
    // The text stands this far from the bubble's sides, and is measured at the width it has.
    static constexpr int TextInset = 12;
    static constexpr int AnswerTextTop = 10;
    static constexpr int QuestionTextTop = 7;
    static constexpr int ButtonSide = 24;
    static constexpr int FailureGap = 4;
    static constexpr int FailurePixelSize = 13;

    // `model` must outlive this; rows are measured in `font`.
    ChatBubbleLayouts(const ChatListModel &model, const QFont &font, QObject *parent = nullptr);
    ~ChatBubbleLayouts() override;

    // The width of the list that shows the row, from the list's viewport.
    static int listWidth(const QStyleOptionViewItem &option);
    static int itemWidth(int listWidth);
    static int textWidth(int listWidth);
    // The part of the row that can show now: inside the list's viewport and the painter's clip,
    // so a long answer draws only the lines in view.
    static QRectF visibleRect(const QPainter *painter, const QStyleOptionViewItem &option);

    QFont failureFont() const { return m_failureFont; }
    QSize itemSize(int row, int listWidth);
    const BubbleTextLayout &text(int row, int listWidth);
    // The parts of the row drawn in `itemRect`, the bubble centred in it.
    ChatBubbleGeometry geometry(int row, const QRect &itemRect, int listWidth);

signals:
    void rowHeightChanged(int row);

private:
    struct Entry {
        std::unique_ptr<BubbleTextLayout> text;
        int failureHeight = 0;
    };

    Entry &entry(int row, int listWidth);
    int itemHeight(int row, const Entry &entry) const;
    int measureFailure(int row) const;
    void rowsChanged(const QModelIndex &top, const QModelIndex &bottom);

    const ChatListModel &m_model;
    QFont m_font;
    QFont m_failureFont;
    int m_listWidth = -1;
    std::vector<Entry> m_entries;
};

} // namespace velloria
