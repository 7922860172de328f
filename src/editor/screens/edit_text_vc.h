#pragma once

#include "platform/screens/screen.h"

#include <QPointer>

class QPlainTextEdit;
class QPushButton;

namespace velloria {

class EditTextDelegate;

// Edits the words of the selected text element: Save hands the text to the delegate exactly as
// typed unless it holds nothing but blanks and tabs; Cancel leaves it. Both close the screen.
class EditTextVC : public Screen {
    Q_OBJECT
public:
    explicit EditTextVC(QWidget *parent = nullptr);

    QString textForEdit() const { return m_textForEdit; }
    void setTextForEdit(const QString &text) { m_textForEdit = text; }
    void setDelegate(EditTextDelegate *delegate) { m_delegate = delegate; }

    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *saveBtn() const { return m_saveBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The text view's words exactly as typed: no-break spaces, line separators and the paragraph
    // separators of the text it was given are kept.
    QString typedText() const;

    void saveBtnPressed();
    void cancelBtnPressed();

    // True when the text is empty once blanks and tabs (not line breaks) are taken off both ends.
    static bool isBlank(const QString &text);

private:
    QString m_textForEdit;
    EditTextDelegate *m_delegate = nullptr;
    QPlainTextEdit *m_textView;
    QPushButton *m_saveBtn;
    QPushButton *m_cancelBtn;
};

} // namespace velloria
