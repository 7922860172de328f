/*
 * Shows the kept cards as a horizontal strip of thumbnails under a title, with open, rename,
 * duplicate, delete and show-in-folder on them. A QFileSystemWatcher on the cards folder starts a
 * delayed reload. reload lists the folder with its own CardStore on a pool thread, and showListing
 * puts the newest listing into the model while keeping the current card and scroll position. Edits
 * go through the strip's CardStore and end with a reload, and the strip is hidden while no card is
 * listed.
 */
#include "my_cards_strip.h"

#include "cards/screens/card_list_model.h"
#include "cards/screens/card_thumbnail_delegate.h"
#include "cards/screens/card_thumbnails.h"
#include "cards/screens/rename_card_dialog.h"
#include "platform/services/alert_presenter.h"
#include "platform/screens/focus_ring.h"
#include "platform/system/paths.h"

#include <QContextMenuEvent>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velloria {

namespace {

// The browser's category rows: 16 points at the sides, 12 between thumbnails; the title 8
// points down and 36 above the thumbnails.
constexpr int SideMargin = 16;
constexpr int Spacing = 12;
constexpr int TopMargin = 8;
constexpr int TitleHeight = 24;
constexpr int TitlePixels = 17;

// Its 6-pixel height is the scroll bar room that updateHeight adds, and its 16-pixel side margins
// match SideMargin.
const QString ThinScrollBar = QStringLiteral(
    "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0 16px; }"
    "QScrollBar::handle:horizontal { background: rgba(60, 60, 67, 38); border-radius: 3px;"
    " min-width: 32px; }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");

} // namespace

// The strip's list: a vertical wheel belongs to the browser around it, and the card keys and
// the menu are passed to the strip.
class MyCardsStrip::ListView : public QListView {
public:
    explicit ListView(MyCardsStrip *strip) : QListView(strip), m_strip(strip)
    {
        // The list lays its first thumbnail one spacing in; this is the rest of the margin.
        setViewportMargins(SideMargin - Spacing, 0, SideMargin - Spacing, 0);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        // Only a mostly horizontal scroll moves the list. An ignored event goes on to the parent
        // widgets, so a vertical wheel scrolls the browser.
        if (qAbs(delta.x()) > qAbs(delta.y()))
            QListView::wheelEvent(event);
        else
            event->ignore();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // These four keys go to keyPressed, which acts on the current card; all other keys keep
        // the list's own navigation.
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
        case Qt::Key_Delete:
            m_strip->keyPressed(event->key());
            event->accept();
            return;
        default:
            QListView::keyPressEvent(event);
        }
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The Menu key opens the menu of the current card, beside it.
        const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
        // A mouse menu is for the card under the pointer, so a click on empty space opens none.
        const QModelIndex index = keyboard ? currentIndex() : indexAt(event->pos());
        if (!index.isValid())
            return;
        const QPoint at = keyboard ? visualRect(index).center() : event->pos();
        m_strip->showContextMenu(index, viewport()->mapToGlobal(at));
    }

private:
    MyCardsStrip *m_strip;
};

MyCardsStrip::MyCardsStrip(const QString &cardsFolder, const QString &thumbnailCacheDir,
                           AlertPresenter &alerts, ShowFolder showFolder, QWidget *parent)
    : QWidget(parent),
      m_store(cardsFolder),
      m_alerts(alerts),
      m_showFolder(std::move(showFolder)),
      m_thumbnails(new CardThumbnails(thumbnailCacheDir, CardThumbnails::DefaultMemoryBytes, this)),
      m_model(new CardListModel(this)),
      m_delegate(new CardThumbnailDelegate(*m_model, *m_thumbnails, ThumbnailSize, this)),
      m_titleLabel(new QLabel(tr("My Cards"), this)),
      m_listView(new ListView(this)),
      m_watcher(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("myCardsStrip"));

    QFont title = m_titleLabel->font();
    title.setPixelSize(TitlePixels);
    title.setWeight(QFont::Bold);
    m_titleLabel->setFont(title);
    m_titleLabel->setFixedHeight(TitleHeight);
    // Lets the label shrink to almost nothing in a narrow layout.
    m_titleLabel->setMinimumWidth(1);

    m_listView->setModel(m_model);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setFlow(QListView::LeftToRight);
    m_listView->setWrapping(false);
    // Static, unwrapped, uniform items lay the cards out as one fixed row with a single size taken
    // from the delegate.
    m_listView->setMovement(QListView::Static);
    m_listView->setUniformItemSizes(true);
    m_listView->setSpacing(Spacing);
    m_listView->setDragEnabled(false);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->horizontalScrollBar()->setStyleSheet(ThinScrollBar);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->viewport()->setAutoFillBackground(false);
    m_listView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_listView->setCursor(Qt::PointingHandCursor);
    m_listView->setAccessibleName(tr("My Cards"));
    // The current card's thumbnail carries the ring; the browser reaches the list through the
    // strip.
    FocusRing::markPaintsOwnRing(m_listView);
    // Focus given to the strip goes to the list.
    setFocusProxy(m_listView);

    connect(m_listView, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Only a click on an item opens a card.
        if (index.isValid())
            chooseCard(m_model->entry(index).id);
    });
    connect(m_thumbnails, &CardThumbnails::ready, this, &MyCardsStrip::thumbnailReady);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, TopMargin, 0, 0);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(SideMargin, 0, SideMargin, 0);
    header->addWidget(m_titleLabel);
    layout->addLayout(header);
    layout->addWidget(m_listView);
    // Sets the fixed height once from the delegate's item size; the strip does not resize with its
    // content.
    updateHeight();

    // The folder exists from the start, so that the first card saved into it is heard.
    if (!Paths::ensured(cardsFolder).isEmpty())
        m_watcher->addPath(cardsFolder);
    // Single-shot, so a run of directory changes leads to one reload per ReloadDelayMs.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(ReloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &MyCardsStrip::reload);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Not restarted by each change, so steady autosaving still shows within the delay.
        if (!m_reloadTimer.isActive())
            m_reloadTimer.start();
    });

    // Hidden until a listing has cards; showListing sets visibility from each listing.
    hide();
}

MyCardsStrip::~MyCardsStrip() = default;

void MyCardsStrip::updateHeight()
{
    // Measured with a default option, since a uniform size needs no particular item.
    const QSize item = m_delegate->sizeHint(QStyleOptionViewItem(), {});
    const int scrollBar = 6;
    // QListView spacing surrounds each item, so it counts twice: a 222-high item gives a list of
    // 222 + 24 + 6 = 252 and a strip of 8 + 24 + 252 = 284.
    m_listView->setFixedHeight(item.height() + 2 * Spacing + scrollBar);
    setFixedHeight(TopMargin + TitleHeight + m_listView->height());
}

void MyCardsStrip::reload()
{
    // A reload asked for directly also cancels a pending timed one.
    m_reloadTimer.stop();
    // Each listing is numbered, and only the newest one's answer is shown. With listings 3 and 4
    // in flight, listing 3 arriving after 4 finds m_listing at 4 and is dropped.
    const quint64 listing = ++m_listing;
    const QPointer<MyCardsStrip> guard(this);
    const QString folder = m_store.folder();
    QThreadPool::globalInstance()->start([guard, folder, listing] {
        // A store of its own: the UI thread's one may be renaming meanwhile.
        const QList<CardEntry> entries = CardStore(folder).list();
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, listing, entries] {
                if (guard && listing == guard->m_listing)
                    guard->showListing(entries);
            },
            Qt::QueuedConnection);
    });
}

void MyCardsStrip::showListing(const QList<CardEntry> &entries)
{
    // A card named before the reload, such as a new duplicate, wins over the current one and is
    // centred; otherwise the current card stays current and is only kept in view.
    const QString current = m_selectAfterReload.isEmpty() ? currentId() : m_selectAfterReload;
    const bool jump = !m_selectAfterReload.isEmpty();
    m_selectAfterReload.clear();
    QScrollBar *bar = m_listView->horizontalScrollBar();
    // The offset is read before the reset, which would otherwise lose the scroll position.
    const int offset = bar->value();

    m_model->setEntries(entries);
    setVisible(!entries.isEmpty());
    // Lays the items out now so the scroll bar's range fits the new list before the old offset is
    // restored, because setValue clamps to that range.
    m_listView->doItemsLayout();
    bar->setValue(offset);
    const QModelIndex index = m_model->indexOf(current);
    if (index.isValid()) {
        m_listView->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect);
        m_listView->scrollTo(index, jump ? QAbstractItemView::PositionAtCenter
                                         : QAbstractItemView::EnsureVisible);
    }
    // Emitted also when the listing is empty.
    emit reloaded();
}

QString MyCardsStrip::currentId() const
{
    const QModelIndex index = m_listView->currentIndex();
    return index.isValid() ? m_model->entry(index).id : QString();
}

QString MyCardsStrip::titleOf(const QString &id) const
{
    const QModelIndex index = m_model->indexOf(id);
    return index.isValid() ? m_model->entry(index).title : QString();
}

void MyCardsStrip::thumbnailReady(const QString &id)
{
    const QModelIndex index = m_model->indexOf(id);
    // Repaints only that card; an id no longer listed is ignored.
    if (index.isValid())
        m_listView->update(index);
}

void MyCardsStrip::keyPressed(int key)
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    // F2 renames, Delete asks to delete, and Return or Enter open the card.
    if (key == Qt::Key_F2)
        renameCard(id);
    else if (key == Qt::Key_Delete)
        deleteCard(id);
    else
        chooseCard(id);
}

void MyCardsStrip::chooseCard(const QString &id)
{
    emit cardChosen(id);
}

void MyCardsStrip::renameCard(const QString &id)
{
    // Only one rename dialog opens while m_renameDialog holds one, and none opens for a card not
    // listed.
    if (m_renameDialog || !m_model->indexOf(id).isValid())
        return;
    const QString oldTitle = titleOf(id);
    auto *dialog = new RenameCardDialog(oldTitle, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_renameDialog = dialog;
    // id and oldTitle are captured by value, so the dialog renames the card it was opened for even
    // if the list reloads meanwhile.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, oldTitle] {
        const QString title = dialog->newTitle();
        // An empty or unchanged title does nothing, not even a reload.
        if (title.isEmpty() || title == oldTitle)
            return;
        if (const std::optional<Error> error = m_store.rename(id, title)) {
            showError(tr("Could not rename the card"), *error);
            return;
        }
        reload();
    });
    dialog->open();
}

void MyCardsStrip::duplicateCard(const QString &id)
{
    const Result<CardEntry> copy = m_store.duplicate(id);
    if (!copy) {
        showError(tr("Could not duplicate the card"), copy.error());
        return;
    }
    // The copy is selected and centred by the next listing.
    m_selectAfterReload = copy->id;
    reload();
}

void MyCardsStrip::deleteCard(const QString &id)
{
    const QString title = titleOf(id);
    const QPointer<MyCardsStrip> guard(this);
    // The Delete action checks a QPointer first, since it runs when the user answers and the strip
    // may be gone by then.
    m_alerts.present(
        this, Alert{tr("Delete Card"), tr("Delete “%1”? This cannot be undone.").arg(title),
                    {AlertAction{tr("Delete"), AlertAction::Style::Destructive,
                                 [guard, id] {
                                     if (!guard)
                                         return;
                                     if (const std::optional<Error> error =
                                             guard->m_store.remove(id)) {
                                         guard->showError(tr("Could not delete the card"), *error);
                                         return;
                                     }
                                     // Memory and disk pictures of the removed card are dropped
                                     // before the list reloads.
                                     guard->m_thumbnails->forget(id);
                                     guard->reload();
                                 }},
                     AlertAction{tr("Cancel"), AlertAction::Style::Cancel, {}}}});
}

void MyCardsStrip::showInFolder()
{
    if (m_showFolder)
        m_showFolder(m_store.folder());
}

void MyCardsStrip::showError(const QString &title, const Error &error)
{
    m_alerts.present(this, Alert{title, error.message,
                                 {AlertAction{tr("OK"), AlertAction::Style::Default, {}}}});
}

QMenu *MyCardsStrip::makeContextMenu(const QString &id)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so a new menu is made for each card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Rename")), &QAction::triggered, this, [this, id] { renameCard(id); });
    connect(menu->addAction(tr("Duplicate")), &QAction::triggered, this,
            [this, id] { duplicateCard(id); });
    connect(menu->addAction(tr("Delete")), &QAction::triggered, this, [this, id] { deleteCard(id); });
    menu->addSeparator();
    connect(menu->addAction(tr("Show in folder")), &QAction::triggered, this,
            &MyCardsStrip::showInFolder);
    return menu;
}

void MyCardsStrip::showContextMenu(const QModelIndex &index, const QPoint &globalPos)
{
    // The menu's card becomes the current one first, so it is selected under the menu and key
    // actions apply to it afterward.
    m_listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    makeContextMenu(m_model->entry(index).id)->popup(globalPos);
}

} // namespace velloria
