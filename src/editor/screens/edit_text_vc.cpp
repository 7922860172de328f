#include "edit_text_vc.h"

#include "editor/screens/custom_label.h"
#include "editor/screens/edit_text_delegate.h"
#include "platform/screens/sheet_bar.h"
#include "platform/screens/sticker_view.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velloria {

EditTextVC::EditTextVC(QWidget *parent)
    : Screen(parent),
      m_textView(new QPlainTextEdit(this)),
      m_saveBtn(new QPushButton(tr("Save"), this)),
      m_cancelBtn(new QPushButton(tr("Cancel"), this))
{
    QHBoxLayout *bar = sheetBar(tr("Edit Text"), m_cancelBtn, m_saveBtn, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(bar);
    layout->addWidget(m_textView, 1);
    // Tab leaves the text for the sheet's buttons, so the keyboard alone can reach Save.
    m_textView->setTabChangesFocus(true);
    m_textView->setAccessibleName(tr("Text"));

    m_saveBtn->setDefault(true);
    connect(m_saveBtn, &QPushButton::clicked, this, &EditTextVC::saveBtnPressed);
    connect(m_cancelBtn, &QPushButton::clicked, this, &EditTextVC::cancelBtnPressed);
}

namespace {

// The document ends a paragraph at each of these; a block remembers, in its user state, which one
// ended the paragraph before it, so the text goes back out with the separators it came in with.
// A block made by typing Enter has no state and stands for a line feed.
const QStringList ParagraphSeparators = {QStringLiteral("\r\n"), QStringLiteral("\n"),
                                         QStringLiteral("\r"), QString(QChar::ParagraphSeparator)};

qsizetype separatorAt(const QString &text, qsizetype i, int *which)
{
    for (int s = 0; s < ParagraphSeparators.size(); ++s) {
        if (QStringView(text).sliced(i).startsWith(ParagraphSeparators[s])) {
            *which = s;
            return ParagraphSeparators[s].size();
        }
    }
    return 0;
}

} // namespace

void EditTextVC::viewDidLoad()
{
    m_textView->clear();
    QTextCursor cursor(m_textView->document());
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_textForEdit.size();) {
        int which = 0;
        const qsizetype length = separatorAt(m_textForEdit, i, &which);
        if (length == 0) {
            ++i;
            continue;
        }
        cursor.insertText(m_textForEdit.mid(start, i - start));
        cursor.insertBlock();
        cursor.block().setUserState(which);
        i += length;
        start = i;
    }
    cursor.insertText(m_textForEdit.mid(start));
    m_textView->document()->clearUndoRedoStacks();
    m_textView->moveCursor(QTextCursor::Start);
}

QString EditTextVC::typedText() const
{
    // toPlainText() would turn no-break spaces into spaces and line separators into line feeds.
    QString text;
    for (QTextBlock block = m_textView->document()->begin(); block.isValid();
         block = block.next()) {
        if (block != m_textView->document()->begin()) {
            const int which = block.userState();
            text += which >= 0 && which < ParagraphSeparators.size()
                ? ParagraphSeparators[which]
                : QStringLiteral("\n");
        }
        text += block.text();
    }
    return text;
}

void EditTextVC::viewDidAppear(bool animated)
{
    Screen::viewDidAppear(animated);
    m_textView->setFocus();
}

void EditTextVC::saveBtnPressed()
{
    const QString text = typedText();
    if (!isBlank(text) && m_delegate) {
        StickerView *selected = m_delegate->selectedStickerView();
        if (selected && qgraphicsitem_cast<CustomLabel *>(selected->contentItem()))
            m_delegate->updateSelectedText(text);
    }
    dismiss(true);
}

void EditTextVC::cancelBtnPressed()
{
    dismiss(true);
}

bool EditTextVC::isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

} // namespace velloria
