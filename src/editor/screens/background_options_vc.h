#pragma once

#include "catalog/asset_addresses.h"
#include "editor/screens/editor_options.h"
#include "editor/screens/editor_panel_services.h"
#include "platform/screens/screen.h"

#include <QPointer>

class QListWidget;
class QToolButton;

namespace velloria {

class BackgroundVCPropertiesDelegate;
class OptionsCollectionView;
class PaletteView;

// The background options: a palette or picked colour, one of 14 gradients or 10 general pictures
// from the content server, or a photo from the album ("BG Image", no size limit).
class BackgroundOptionsVC : public Screen {
    Q_OBJECT
public:
    static constexpr int GradientCount = 14;
    static constexpr int GeneralCount = 10;

    explicit BackgroundOptionsVC(const EditorPanelServices &services, QWidget *parent = nullptr);

    void setDelegate(BackgroundVCPropertiesDelegate *delegate, QObject *owner);

    OptionsCollectionView *optionsCV() const { return m_optionsCV; }
    PaletteView *bgColorCV() const { return m_bgColorCV; }
    QListWidget *gradientCV() const { return m_gradientCV; }
    QListWidget *bgImagesCV() const { return m_bgImagesCV; }
    QToolButton *colorPickerImage() const { return m_colorPickerImage; }
    const QList<EditorOptions> &optionsModel() const { return m_optionsModel; }

    void viewDidLoad() override;

    // Taps.
    void colorTapped(int row);
    void colorPickerBtnPressed();
    void gradientTapped(int row);
    void generalTapped(int row);
    void bgImagePressed();

private:
    BackgroundVCPropertiesDelegate *delegate() const;
    void showOnly(std::initializer_list<QWidget *> shown);
    // Starts the thumbnails of a list the first time it is shown.
    void loadThumbnails(QListWidget *list);
    void applyPicture(const QString &address);

    EditorPanelServices m_services;
    AssetAddresses m_addresses;
    OptionsCollectionView *m_optionsCV;
    PaletteView *m_bgColorCV;
    QListWidget *m_gradientCV;
    QListWidget *m_bgImagesCV;
    QToolButton *m_colorPickerImage;
    QList<EditorOptions> m_optionsModel;
    BackgroundVCPropertiesDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
};

} // namespace velloria
