#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velloria {

// Asks for a card's new title: "Rename Card", a field prefilled with the title, "Cancel" and
// "Rename" (Enter renames, Escape cancels).
class RenameCardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxTitleLength = 200;

    explicit RenameCardDialog(const QString &title, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_titleField; }
    QPushButton *renameButton() const { return m_renameButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // The typed title without surrounding spaces; empty means keep the old one.
    QString newTitle() const;

private:
    QLineEdit *m_titleField;
    QPushButton *m_cancelButton;
    QPushButton *m_renameButton;
};

} // namespace velloria
