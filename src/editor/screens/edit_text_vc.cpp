#include "edit_text_vc.h"

#include "editor/screens/custom_label.h"
#include "editor/screens/edit_text_delegate.h"
#include "platform/screens/sticker_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velloria {

EditTextVC::EditTextVC(QWidget *parent)
    : Screen(parent),
      m_textView(new QPlainTextEdit(this)),
      m_saveBtn(new QPushButton(tr("Save"), this)),
      m_cancelBtn(new QPushButton(tr("Cancel"), this))
{
    auto *title = new QLabel(tr("Edit Text"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_cancelBtn);
    bar->addWidget(title, 1);
    bar->addWidget(m_saveBtn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(bar);
    layout->addWidget(m_textView, 1);

    m_saveBtn->setDefault(true);
    connect(m_saveBtn, &QPushButton::clicked, this, &EditTextVC::saveBtnPressed);
    connect(m_cancelBtn, &QPushButton::clicked, this, &EditTextVC::cancelBtnPressed);
}

void EditTextVC::viewDidLoad()
{
    m_textView->setPlainText(m_textForEdit);
}

void EditTextVC::viewDidAppear(bool animated)
{
    Screen::viewDidAppear(animated);
    m_textView->setFocus();
}

void EditTextVC::saveBtnPressed()
{
    const QString text = m_textView->toPlainText();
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
