/*
 * Picks a photo from the pictures folder and can add a crop step. pickPhoto() opens a file dialog
 * and, once it has closed, either reports the path with no crop or calls cropThenReport(). That
 * function reads the photo's size and a small preview, then opens CropDialog, whose cropRect() is
 * reported in full-size pixels. A file that cannot be read is still reported, with no crop.
 * Cancelling either dialog never calls the callback.
 */
#include "dialog_photo_picker.h"

#include "platform/screens/crop_dialog.h"
#include "platform/screens/screen.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

namespace velloria {

namespace {

// The preview in the crop step is decoded small, whatever the photo's size.
constexpr int PreviewSide = 1024;

void cropThenReport(QWidget *over, const QString &path, PhotoPicker::Picked picked)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // reader.size() comes from the file's header, before any orientation is applied. For example,
    // 4000×3000 with a quarter-turn flag becomes 3000×4000 here, to match the image after
    // auto-transform.
    QSize photoSize = reader.size();
    // Orientations that turn the picture swap its sides once applied.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        photoSize.transpose();
    // An invalid size means the reader could not read the header.
    if (!photoSize.isValid()) {
        // Not a picture Qt reads: reported as it is, the reader says why.
        picked(PickedPhoto{path, std::nullopt});
        return;
    }
    QSize readSize = reader.size();
    // The preview fits inside 1024×1024 without being enlarged. 4000×3000 is read as 1024×768,
    // while 600×400 stays 600×400.
    readSize.scale(QSize(PreviewSide, PreviewSide).boundedTo(readSize), Qt::KeepAspectRatio);
    reader.setScaledSize(readSize);
    const QImage preview = reader.read();
    if (preview.isNull()) {
        picked(PickedPhoto{path, std::nullopt});
        return;
    }
    auto *dialog = new CropDialog(preview, photoSize, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    // Only acceptance reports a crop; a cancelled crop dialog reports nothing.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, path, picked = std::move(picked)] {
                         picked(PickedPhoto{path, dialog->cropRect()});
                     });
    dialog->open();
}

} // namespace

DialogPhotoPicker::DialogPhotoPicker(QString picturesDir) : m_picturesDir(std::move(picturesDir)) {}

bool DialogPhotoPicker::isSourceTypeAvailable() const
{
    // mkpath creates missing folders and returns true for one that already exists. An empty folder
    // name counts as unavailable.
    return !m_picturesDir.isEmpty() && QDir().mkpath(m_picturesDir);
}

QString DialogPhotoPicker::nameFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // One "*.<format>" pattern for each format name the reader lists, for example "*.png".
    for (const QByteArray &format : formats)
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return QFileDialog::tr("Images") + QStringLiteral(" (") + patterns.join(u' ')
           + QStringLiteral(")");
}

void DialogPhotoPicker::pickPhoto(QWidget *over, bool allowsEditing, Picked picked)
{
    auto *dialog = new QFileDialog(over, QFileDialog::tr("Choose a Photo"), m_picturesDir,
                                   nameFilter());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // As with the file chooser, the parent window is checked when the file is selected and again
    // when the queued step runs.
    QPointer<QWidget> guard(over);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [guard, allowsEditing, picked = std::move(picked)](const QString &path) {
                         if (!guard || path.isEmpty())
                             return;
                         // The choice is handled once the file dialog has closed.
                         QMetaObject::invokeMethod(
                             guard, [guard, allowsEditing, picked, path] {
                                 if (!guard)
                                     return;
                                 if (allowsEditing)
                                     cropThenReport(guard, path, picked);
                                 else
                                     picked(PickedPhoto{path, std::nullopt});
                             },
                             Qt::QueuedConnection);
                     });
    dialog->open();
}

} // namespace velloria
