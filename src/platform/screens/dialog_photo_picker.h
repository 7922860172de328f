#pragma once

#include "platform/services/photo_picker.h"

namespace velloria {

// The photo-album picker as a file dialog on the person's pictures folder, offering the picture
// formats Qt reads; with editing allowed a crop dialog follows the choice.
class DialogPhotoPicker : public PhotoPicker {
public:
    explicit DialogPhotoPicker(QString picturesDir);

    // The folder exists or can be made.
    bool isSourceTypeAvailable() const override;
    void pickPhoto(QWidget *over, bool allowsEditing, Picked picked) override;

    // "Images (*.png *.jpg …)" for every format the installed image plugins read.
    static QString nameFilter();

private:
    QString m_picturesDir;
};

} // namespace velloria
