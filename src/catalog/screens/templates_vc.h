#pragma once

#include "catalog/asset_addresses.h"
#include "catalog/category_modal.h"
#include "catalog/screens/edit_template_delegate.h"
#include "platform/screens/screen.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velloria {

class AppSettings;
class ImageLoader;
class VerticalCVCell;

// The template browser: one row per category of the shown parent category, each with a strip of
// thumbnails from the content server; a tapped thumbnail opens the editor on that template.
// From the keyboard the header view's focus proxy and the rows' strips are Tab stops in reading
// order, Up and Down move between them, and the list scrolls to show the one with focus.
class TemplatesVC : public Screen, public EditTemplateDelegate {
    Q_OBJECT
public:
    using CatalogSource = std::function<QList<ParentCategory>()>;
    // Tablet sizes from this shorter side of the window (in points) up.
    static constexpr int TabletShorterSide = 600;

    // `imageLoader` and `settings` must outlive the screen. The catalog is read from `source`
    // when the view loads (the shipped catalog unless given).
    TemplatesVC(ImageLoader &imageLoader, const AppSettings &settings, CatalogSource source = {},
                QWidget *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const QList<ParentCategory> &parentCategores() const { return m_parentCategores; }
    int currentParentCatIndex() const { return m_currentParentCatIndex; }
    QScrollArea *verticalCV() const { return m_verticalCV; }
    // A view shown above the category rows, scrolling with them; the browser takes it and
    // deletes an earlier one. Null removes it.
    void setHeaderView(QWidget *view);
    QWidget *headerView() const { return m_headerView; }

    int numberOfRows() const;
    QList<VerticalCVCell *> rows() const { return m_rows; }
    void reloadData();

    // Why thumbnails cannot be loaded (the content-server root was refused), or empty.
    QString assetBaseProblem() const { return m_assetBaseProblem; }
    QLabel *assetBaseNotice() const { return m_assetBaseNotice; }
    bool isTablet() const;

    void editTemplate(const QString &catName, const QString &parentCatName,
                      qint64 templateNumb) override;

    // The strips that take focus, top to bottom: the header view's focus proxy, then the rows'.
    QList<QWidget *> focusStrips() const;
    // Moves focus from the strip holding `from` to the next one down (or up); false at the end.
    bool moveFocusBetweenStrips(const QWidget *from, bool down);

signals:
    // The browser is about to come into sight (its tab chosen, a screen above it popped).
    void appearing();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabOrder();
    void showFocused(QWidget *focused);
    void fillRow(VerticalCVCell *row, int index);

    ImageLoader &m_imageLoader;
    const AppSettings &m_settings;
    CatalogSource m_source;
    std::optional<AssetAddresses> m_addresses;
    QString m_assetBaseProblem;

    QList<ParentCategory> m_parentCategores;
    int m_currentParentCatIndex = 0;
    QList<VerticalCVCell *> m_rows;
    bool m_tablet = false;
    QPointer<QWidget> m_headerView;

    QLabel *m_assetBaseNotice;
    QScrollArea *m_verticalCV;
    QVBoxLayout *m_rowsLayout;
};

} // namespace velloria
