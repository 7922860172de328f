#pragma once

#include "platform/screens/screen.h"

class QLabel;

namespace velloria {

// A screen that says plainly that there is nothing to show, or why something cannot be shown:
// a picture, a title and a sentence, centred.
class EmptyStateScreen : public Screen {
    Q_OBJECT
public:
    EmptyStateScreen(const QString &title, const QString &message, QWidget *parent = nullptr);

    void setMessage(const QString &title, const QString &message);
    QString title() const;
    QString message() const;

private:
    QLabel *m_titleLbl;
    QLabel *m_messageLbl;
};

} // namespace velloria
