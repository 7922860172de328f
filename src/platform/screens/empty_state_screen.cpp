/*
 * Builds a centred column of a fixed picture, a bold, enlarged title and a dimmer wrapping
 * message, with stretches above and below. The text lives only in the two labels, so setMessage
 * writes them and title() and message() read them back.
 */
#include "empty_state_screen.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace velloria {

EmptyStateScreen::EmptyStateScreen(const QString &title, const QString &message, QWidget *parent)
    : Screen(parent), m_titleLbl(new QLabel(this)), m_messageLbl(new QLabel(this))
{
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/velloria.svg")).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);

    QFont titleFont = m_titleLbl->font();
    // The title is 1.4 times the label's default point size; for example, 10 pt becomes 14 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_titleLbl->setFont(titleFont);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setWordWrap(true);

    m_messageLbl->setAlignment(Qt::AlignCenter);
    m_messageLbl->setWordWrap(true);
    m_messageLbl->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    // The stretches of 2 above and 3 below split the spare height 2:3, so the group sits a little
    // above the middle.
    layout->addStretch(2);
    layout->addWidget(picture);
    layout->addWidget(m_titleLbl);
    layout->addWidget(m_messageLbl);
    layout->addStretch(3);

    setMessage(title, message);
}

void EmptyStateScreen::setMessage(const QString &title, const QString &message)
{
    m_titleLbl->setText(title);
    m_messageLbl->setText(message);
}

QString EmptyStateScreen::title() const
{
    return m_titleLbl->text();
}

QString EmptyStateScreen::message() const
{
    return m_messageLbl->text();
}

} // namespace velloria
