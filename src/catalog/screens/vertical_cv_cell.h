#pragma once

#include "catalog/asset_addresses.h"
#include "catalog/category_modal.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velloria {

class EditTemplateDelegate;
class HorizontalCVCell;
class ImageLoader;

// One category row of the template browser: its title, the "new" tag and a horizontal strip
// with one thumbnail per template. A tapped thumbnail is reported to the delegate. The strip is
// one stop of the Tab chain with a current thumbnail: Left and Right (Home, End) move it and
// scroll it into sight, Enter or Space opens it; Up and Down are left to the browser.
class VerticalCVCell : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize DefaultThumbnailSize{200, 282};
    // Space for the title above the strip; tablets get more room around it.
    static constexpr int PhoneExtraHeight = 50;
    static constexpr int TabletExtraHeight = 130;
    // More thumbnails than this in one category are not shown (a count from a damaged catalog
    // must not build millions of cells).
    static constexpr qint64 MaxThumbnails = 1000;

    static int rowHeight(qint64 thumbnailHeight, bool tablet);

    // Without addresses (the content-server root was refused) thumbnails keep their indicator.
    VerticalCVCell(ImageLoader &loader, std::optional<AssetAddresses> addresses,
                   QWidget *parent = nullptr);

    QLabel *catNameLbl() const { return m_catNameLbl; }
    QLabel *newTag() const { return m_newTag; }
    QPushButton *seeAllBtn() const { return m_seeAllBtn; }
    QScrollArea *horizontalCV() const { return m_horizontalCV; }
    // The widget that takes keyboard focus for the row.
    QWidget *focusTarget() const;

    std::optional<ParentCategory> parentCategory() const { return m_parentCategory; }
    std::optional<Category> subCategory() const { return m_subCategory; }
    void setCategories(const std::optional<ParentCategory> &parent,
                       const std::optional<Category> &category);
    void setDelegate(EditTemplateDelegate *delegate) { m_delegate = delegate; }
    void setTablet(bool tablet);

    int numberOfItems() const;
    QSize thumbnailSize() const;
    // Rebuilds the strip from the row's categories and fills every thumbnail afresh.
    void reloadStrip();
    // Scrolls the strip so that thumbnail `index` is centred, as far as the strip allows.
    void scrollToItem(int index, bool animated);
    QList<HorizontalCVCell *> cells() const { return m_cells; }

    // Tap on thumbnail `index` (from 0).
    void didSelectItem(int index);

    // The thumbnail the keys act on (-1 while the strip is empty); kept when the row loses
    // focus, so coming back lands where the person left.
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged(int index);

private:
    class Strip;
    friend class Strip;

    void updateHeights();
    void updateFocusRing();
    bool stripKeyPressed(int key);
    std::optional<QUrl> thumbnailUrl(qint64 number) const;

    ImageLoader &m_loader;
    std::optional<AssetAddresses> m_addresses;
    std::optional<ParentCategory> m_parentCategory;
    std::optional<Category> m_subCategory;
    EditTemplateDelegate *m_delegate = nullptr; // not owned: the browser, which owns the row
    bool m_tablet = false;

    QLabel *m_catNameLbl;
    QLabel *m_newTag;
    QPushButton *m_seeAllBtn;
    QScrollArea *m_horizontalCV;
    QWidget *m_strip;
    QVBoxLayout *m_layout;
    QList<HorizontalCVCell *> m_cells;
    int m_currentIndex = -1;
};

} // namespace velloria
