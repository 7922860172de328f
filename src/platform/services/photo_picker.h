#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velloria {

// A photo the person picked from the album: the file, and when editing was allowed the part they
// kept, in the picture's own pixels (after its orientation is applied).
struct PickedPhoto {
    QString path;
    std::optional<QRect> cropRect;
};

// The platform's photo-album picker. Nothing is decoded here: the picked file is read later,
// under the reader's limits.
class PhotoPicker {
public:
    using Picked = std::function<void(const PickedPhoto &photo)>;

    virtual ~PhotoPicker() = default;
    // Whether the album can be offered at all.
    virtual bool isSourceTypeAvailable() const = 0;
    // `picked` runs once the picker has closed, only when a photo was picked and `over` lives.
    virtual void pickPhoto(QWidget *over, bool allowsEditing, Picked picked) = 0;
};

} // namespace velloria
