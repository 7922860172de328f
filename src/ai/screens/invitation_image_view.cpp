/*
 * Holds one image and paints it scaled to fit the widget with its aspect ratio kept, centred in
 * the free space. setImage stores a new image and schedules a repaint. read loads a file only up
 * to InvitationPicture's byte cap, decodes it there, and returns a null image on any failure.
 */
#include "invitation_image_view.h"

#include "ai/invitation_picture.h"

#include <QFile>
#include <QPainter>

namespace velloria {

InvitationImageView::InvitationImageView(QWidget *parent) : QWidget(parent) {}

void InvitationImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QImage InvitationImageView::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte past the cap tells a file that is too large.
    const QByteArray bytes = file.read(InvitationPicture::MaxBytes + 1);
    if (bytes.size() > InvitationPicture::MaxBytes)
        return {};
    Result<QImage> picture = InvitationPicture::decode(bytes);
    return picture ? std::move(picture).value() : QImage();
}

void InvitationImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, a 400x200 image in a 100x100 widget becomes 100x50, and moveCenter then leaves
    // a 25-pixel band above and below it.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_image);
}

} // namespace velloria
