/*
 * Builds the template browser. A warning label sits above a scroll area, and the scroll area's
 * content widget holds an optional header view, one VerticalCVCell per category and a trailing
 * stretch. The constructor turns assetBaseUrl into thumbnail addresses or a problem message.
 * viewDidLoad reads the catalog from the source and reloadData builds the rows, each of which
 * fills its strip on a later event-loop turn. Keyboard focus is handled here through the tab
 * order, an event filter for Up and Down on the content widget, and an application-wide
 * focusChanged hook that scrolls the focused row into view. A tapped thumbnail comes back through
 * editTemplate, which opens the "EditorVC" screen.
 */
#include "templates_vc.h"

#include "catalog/asset_base.h"
#include "catalog/catalog_loader.h"
#include "catalog/catalog_titles.h"
#include "catalog/screens/template_editor.h"
#include "catalog/screens/vertical_cv_cell.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/storyboard.h"
#include "platform/system/app_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velloria {

Q_LOGGING_CATEGORY(lcTemplates, "velloria.catalog.browser")

namespace {

const QString ThinScrollBar = QStringLiteral(
    "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 2px 4px 0; }"
    "QScrollBar::handle:vertical { background: rgba(60, 60, 67, 60); border-radius: 3px;"
    " min-height: 32px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");

QString fixHint(const AppSettings &settings)
{
    return TemplatesVC::tr("To see the thumbnails, set assetBaseUrl in %1 or the environment "
                           "variable %2 to the content server's root, for example "
                           "https://example.org/content/ or file:///path/to/content/.")
        .arg(settings.settingsFile(), AppSettings::environmentName(AppSettings::AssetBaseUrl));
}

} // namespace

TemplatesVC::TemplatesVC(ImageLoader &imageLoader, const AppSettings &settings,
                         CatalogSource source, QWidget *parent)
    : Screen(parent),
      m_imageLoader(imageLoader),
      m_settings(settings),
      m_source(source ? std::move(source) : CatalogSource(&CatalogLoader::load)),
      m_assetBaseNotice(new QLabel(this)),
      m_verticalCV(new QScrollArea(this)),
      m_rowsLayout(new QVBoxLayout)
{
    navigationItem()->setTitle(tr("Templates"));

    m_assetBaseNotice->setWordWrap(true);
    m_assetBaseNotice->setTextFormat(Qt::PlainText);
    m_assetBaseNotice->setStyleSheet(QStringLiteral(
        "QLabel { background: #fff4e5; color: #7a4a00; border: 1px solid #f5d3a1;"
        " border-radius: 10px; padding: 10px 12px; font-size: 12px; }"));
    m_assetBaseNotice->hide();

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    content->setLayout(m_rowsLayout);
    m_rowsLayout->setContentsMargins(0, 4, 0, 16);
    m_rowsLayout->setSpacing(0);
    // The stretch stays last and keeps the rows packed at the top. Rows and the header are
    // inserted before it by index.
    m_rowsLayout->addStretch(1);
    m_verticalCV->setWidget(content);
    // A resizable content widget takes the viewport's width, so rows fill the list across and only
    // scroll vertically.
    m_verticalCV->setWidgetResizable(true);
    m_verticalCV->setFrameShape(QFrame::NoFrame);
    m_verticalCV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_verticalCV->verticalScrollBar()->setStyleSheet(ThinScrollBar);
    m_verticalCV->verticalScrollBar()->setAccessibleName(tr("Categories"));
    m_verticalCV->viewport()->setAutoFillBackground(false);
    // The rows are the stops; the list around them only scrolls to show the focused one.
    m_verticalCV->setFocusPolicy(Qt::NoFocus);
    // Strips ignore the keys they do not use, so those keys travel up through the row to the
    // content widget, where this filter sees them.
    content->installEventFilter(this);
    // focusChanged fires for every widget in the application; showFocused ignores any widget
    // outside this list.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { showFocused(now); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *noticeBox = new QVBoxLayout;
    noticeBox->setContentsMargins(12, 10, 12, 2);
    noticeBox->addWidget(m_assetBaseNotice);
    layout->addLayout(noticeBox);
    layout->addWidget(m_verticalCV, 1);

    // When the root is refused, m_addresses stays empty. Every row is then built without
    // addresses, and its cells keep their loading indicator.
    const Result<QUrl> root = AssetBase::validate(settings.assetBaseUrl());
    if (root)
        m_addresses.emplace(AssetBase::baseText(*root));
    else
        m_assetBaseProblem = root.error().message;
}

void TemplatesVC::viewDidLoad()
{
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    if (!m_assetBaseProblem.isEmpty()) {
        // The templates still open without their thumbnails; say why the strips stay empty.
        qCWarning(lcTemplates).noquote() << m_assetBaseProblem << fixHint(m_settings);
        m_assetBaseNotice->setText(tr("Thumbnails can't be loaded.") + QLatin1Char('\n')
                                   + m_assetBaseProblem + QLatin1Char('\n') + fixHint(m_settings));
        m_assetBaseNotice->show();
    }
    // The catalog is read when the view loads, not in the constructor.
    m_parentCategores = m_source();
    reloadData();
}

void TemplatesVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    emit appearing();
}

void TemplatesVC::setHeaderView(QWidget *view)
{
    // Setting the same view again must not delete it. Because m_headerView is a QPointer, a header
    // deleted elsewhere reads as null here.
    if (view == m_headerView)
        return;
    delete m_headerView;
    m_headerView = view;
    if (view)
        m_rowsLayout->insertWidget(0, view);
    updateTabOrder();
}

int TemplatesVC::numberOfRows() const
{
    // An empty catalog or an index outside it gives no rows rather than an out-of-range access.
    if (m_currentParentCatIndex < 0 || m_currentParentCatIndex >= m_parentCategores.size())
        return 0;
    return int(m_parentCategores[m_currentParentCatIndex].categories.size());
}

void TemplatesVC::reloadData()
{
    // Deleting the old rows also takes them out of the layout, so the new rows are inserted after
    // the header in its place.
    qDeleteAll(m_rows);
    m_rows.clear();
    // The size class is sampled here and stored, so resizeEvent only reacts when the window
    // crosses the threshold again.
    m_tablet = isTablet();
    const int count = numberOfRows();
    for (int i = 0; i < count; ++i) {
        auto *row = new VerticalCVCell(m_imageLoader, m_addresses);
        row->setTablet(m_tablet);
        m_rowsLayout->insertWidget(m_headerView ? i + 1 : i, row);
        fillRow(row, i);
        m_rows.append(row);
    }
    updateTabOrder();
}

QList<QWidget *> TemplatesVC::focusStrips() const
{
    QList<QWidget *> strips;
    if (m_headerView) {
        // The header counts as a stop only if its focus proxy (or the header itself) accepts
        // focus. Each row's strip is always listed.
        QWidget *proxy = m_headerView->focusProxy() ? m_headerView->focusProxy() : m_headerView.data();
        if (proxy->focusPolicy() != Qt::NoFocus)
            strips.append(proxy);
    }
    for (const VerticalCVCell *row : m_rows)
        strips.append(row->focusTarget());
    return strips;
}

// Rows are made before or after the header view; Tab follows the order they are seen in.
void TemplatesVC::updateTabOrder()
{
    const QList<QWidget *> strips = focusStrips();
    // Links neighbours pairwise: for [header, strip1, strip2] this sets header→strip1, then
    // strip1→strip2.
    for (int i = 1; i < strips.size(); ++i)
        QWidget::setTabOrder(strips[i - 1], strips[i]);
}

bool TemplatesVC::moveFocusBetweenStrips(const QWidget *from, bool down)
{
    const QList<QWidget *> strips = focusStrips();
    int at = -1;
    // `from` may be the strip itself or a widget inside it, such as a thumbnail.
    for (int i = 0; i < strips.size() && at < 0; ++i) {
        if (strips[i] == from || strips[i]->isAncestorOf(from))
            at = i;
    }
    if (at < 0)
        return false;
    // Walks in the chosen direction and skips strips hidden within this screen. From index 1 going
    // down it tries 2, 3 and so on, and it returns false if it leaves the list.
    for (int i = at + (down ? 1 : -1); i >= 0 && i < strips.size(); i += down ? 1 : -1) {
        if (strips[i]->isVisibleTo(this)) {
            strips[i]->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TemplatesVC::showFocused(QWidget *focused)
{
    QWidget *content = m_verticalCV->widget();
    // Only focus changes inside this list's content need scrolling.
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    // The whole row of the focused strip, not only the strip, so its title shows too.
    QWidget *row = focused;
    // Climbs to the direct child of the content widget, which is a row or the header.
    while (row->parentWidget() != content)
        row = row->parentWidget();
    m_verticalCV->ensureWidgetVisible(row, 0, 0);
}

bool TemplatesVC::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down that a strip left alone come here on their way to the list.
    if (watched == m_verticalCV->widget() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The key is consumed even when there is no next strip, so Up or Down at the ends does
            // nothing. Control and Alt combinations pass on to the base filter.
            moveFocusBetweenStrips(QApplication::focusWidget(), key->key() == Qt::Key_Down);
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void TemplatesVC::fillRow(VerticalCVCell *row, int index)
{
    // Callers pass an index below numberOfRows(), so both lookups stay in range.
    const ParentCategory &parent = m_parentCategores[m_currentParentCatIndex];
    const Category &category = parent.categories[index];
    // An unset flag leaves the tag as it is. A freshly made row keeps the tag hidden.
    if (category.isNew)
        row->newTag()->setVisible(*category.isNew);
    // The title is translated for display only, while the English key stays in the category.
    row->catNameLbl()->setText(CatalogTitles::shown(category.catTitle));
    row->setCategories(parent, category);
    // The strip fills on a later turn, and only while the browser and the row still exist.
    const QPointer<VerticalCVCell> guarded(row);
    // Using `this` as the timer's context drops the call if the browser is destroyed first. The
    // QPointer covers a row deleted by a reload in between.
    QTimer::singleShot(0, this, [guarded] {
        if (!guarded)
            return;
        guarded->reloadStrip();
        if (guarded->numberOfItems() > 0)
            guarded->scrollToItem(0, true);
    });
    // Taps in the row's strip then reach editTemplate on this browser.
    row->setDelegate(this);
}

bool TemplatesVC::isTablet() const
{
    const QSize size = window()->size();
    // The shorter window side decides: an 800x500 window gives 500, below 600, so it counts as a
    // phone.
    return qMin(size.width(), size.height()) >= TabletShorterSide;
}

void TemplatesVC::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    const bool tablet = isTablet();
    // Rows are relaid out only when the size class changes, not on every resize.
    if (tablet == m_tablet)
        return;
    m_tablet = tablet;
    for (VerticalCVCell *row : std::as_const(m_rows))
        row->setTablet(tablet);
}

void TemplatesVC::editTemplate(const QString &catName, const QString &parentCatName,
                               qint64 templateNumb)
{
    // The editor is handed the address built from the category's key, not its title.
    std::optional<QString> thumbnailUrl;
    // Without a valid content root the editor gets no thumbnail address.
    if (m_addresses)
        thumbnailUrl = m_addresses->makeThumbnailUrl(parentCatName, catName, templateNumb);

    const Storyboard *board = storyboard();
    // Without a storyboard, or when it does not yield a screen, screen stays null and the warning
    // below is logged.
    Screen *screen = board ? board->instantiate(QStringLiteral("EditorVC")) : nullptr;
    auto *editor = dynamic_cast<TemplateEditor *>(screen);
    NavigationController *navigation = navigationController();
    // A screen that does not implement TemplateEditor, or a browser outside a navigation stack,
    // cannot be used. The instantiated screen is deleted so it is not leaked.
    if (!editor || !navigation) {
        qCWarning(lcTemplates) << "The editor cannot be opened from here.";
        delete screen;
        return;
    }
    editor->setParentCatName(parentCatName);
    editor->setCatName(catName);
    editor->setTemplateNumb(templateNumb);
    editor->setThumbnailUrl(thumbnailUrl);
    editor->setIsJsonTypeTemplate(true);
    // This is set before the push, so the bottom bar is hidden while the editor is shown.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->push(screen, true);
}

} // namespace velloria
