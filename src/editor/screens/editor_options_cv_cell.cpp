#include "editor_options_cv_cell.h"

#include "platform/screens/tinted_icon.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int IconSide = 28;

} // namespace

EditorOptionsCVCell::EditorOptionsCVCell(QWidget *parent)
    : QWidget(parent), m_imageVieeOption(new QLabel(this)), m_optionNameLbl(new QLabel(this))
{
    m_imageVieeOption->setAlignment(Qt::AlignCenter);
    m_optionNameLbl->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(m_imageVieeOption, 1);
    layout->addWidget(m_optionNameLbl);
    setCursor(Qt::PointingHandCursor);
}

void EditorOptionsCVCell::fill(const QString &name, const QString &image, const QColor &labelColor,
                               const QColor &tint)
{
    m_optionNameLbl->setText(name);
    if (labelColor.isValid()) {
        QPalette palette = m_optionNameLbl->palette();
        palette.setColor(QPalette::WindowText, labelColor);
        m_optionNameLbl->setPalette(palette);
    }
    const QSize side(IconSide, IconSide);
    const QIcon icon = tintedIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(image)), tint, side);
    m_imageVieeOption->setPixmap(icon.pixmap(side, devicePixelRatioF()));
}

void EditorOptionsCVCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace velloria
