/*
 * A modal dialog that asks for a card's new title. Its line edit is prefilled with the current
 * title, capped at MaxTitleLength characters and fully selected, and the button box turns its
 * Rename and Cancel buttons into accept() and reject(). The caller reads newTitle() after the
 * dialog is accepted.
 */
#include "rename_card_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velloria {

RenameCardDialog::RenameCardDialog(const QString &title, QWidget *parent)
    : QDialog(parent),
      m_titleField(new QLineEdit(this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this)),
      m_renameButton(new QPushButton(tr("Rename"), this))
{
    setWindowTitle(tr("Rename Card"));
    m_titleField->setMaxLength(MaxTitleLength);
    // The title is cut to the field's limit, so the prefill never holds more than MaxTitleLength
    // characters.
    m_titleField->setText(title.left(MaxTitleLength));
    // With everything selected, the first key typed replaces the whole old title.
    m_titleField->selectAll();
    m_titleField->setMinimumWidth(260);
    m_titleField->setAccessibleName(tr("Card name"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_renameButton, QDialogButtonBox::AcceptRole);
    // As the default button, Rename is what Enter presses.
    m_renameButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleField);
    layout->addWidget(buttons);
}

QString RenameCardDialog::newTitle() const
{
    // Input made only of spaces trims to an empty string.
    return m_titleField->text().trimmed();
}

} // namespace velloria
