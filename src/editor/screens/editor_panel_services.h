#pragma once

#include <QString>

namespace velloria {

class ColorPicker;
class ImageLoader;
class PhotoPicker;
class UserDefaults;

// The services the editor's panels reach the platform through; the app builds them once and they
// outlive every editor.
struct EditorPanelServices {
    ImageLoader *imageLoader = nullptr;
    ColorPicker *colorPicker = nullptr;
    PhotoPicker *photoPicker = nullptr;
    UserDefaults *userDefaults = nullptr; // "isPhotoEditigOn"
    QString assetBaseUrl;
};

} // namespace velloria
