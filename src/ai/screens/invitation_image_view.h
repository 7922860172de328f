#pragma once

#include <QImage>
#include <QWidget>

namespace velloria {

// Shows a generated picture whole inside its bounds, aspect kept and centred; nothing while it
// has no picture.
class InvitationImageView : public QWidget {
    Q_OBJECT
public:
    explicit InvitationImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // The picture in a file, read with the caps every stored picture keeps; a null image when
    // the file cannot be read or is no picture.
    static QImage read(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace velloria
