#pragma once

#include "cards/card_store.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFileSystemWatcher;
class QLabel;
class QListView;
class QMenu;

namespace velloria {

class AlertPresenter;
class CardListModel;
class CardThumbnailDelegate;
class CardThumbnails;
class RenameCardDialog;

// The "My Cards" row above the template browser: every kept card, newest first, as a thumbnail
// with its title, in one horizontally scrolling line that looks like a category row. It is
// hidden while there are no cards. The folder is listed off the UI thread, again when it
// changes; a chosen card is announced with cardChosen(), and a card's menu renames,
// duplicates, deletes or shows the folder.
class MyCardsStrip : public QWidget {
    Q_OBJECT
public:
    using ShowFolder = std::function<void(const QString &folder)>;

    // The size of a template thumbnail in the browser's rows (points).
    static constexpr QSize ThumbnailSize{150, 212};
    // Autosaves come in bursts; the folder is listed once per burst.
    static constexpr int ReloadDelayMs = 200;

    // `alerts` must outlive the strip. Thumbnails are kept under `thumbnailCacheDir`;
    // `showFolder` opens a folder in the file manager.
    MyCardsStrip(const QString &cardsFolder, const QString &thumbnailCacheDir,
                 AlertPresenter &alerts, ShowFolder showFolder, QWidget *parent = nullptr);
    ~MyCardsStrip() override;

    // Lists the folder again; the answer of the newest call is shown.
    void reload();

    QLabel *titleLabel() const { return m_titleLabel; }
    QListView *listView() const { return m_listView; }
    CardListModel *model() const { return m_model; }
    CardThumbnails &thumbnails() const { return *m_thumbnails; }
    CardThumbnailDelegate *delegate() const { return m_delegate; }
    QString folder() const { return m_store.folder(); }

    // The actions of a card's menu.
    void chooseCard(const QString &id);
    void renameCard(const QString &id);
    void duplicateCard(const QString &id);
    void deleteCard(const QString &id);
    void showInFolder();
    // The menu of a card ("Rename", "Duplicate", "Delete", "Show in folder"), not shown yet;
    // deleted when it closes.
    QMenu *makeContextMenu(const QString &id);

signals:
    void cardChosen(const QString &id);
    // A listing has been shown.
    void reloaded();

private:
    class ListView;

    void showListing(const QList<CardEntry> &entries);
    void showContextMenu(const QModelIndex &index, const QPoint &globalPos);
    void keyPressed(int key);
    void thumbnailReady(const QString &id);
    void showError(const QString &title, const Error &error);
    QString titleOf(const QString &id) const;
    QString currentId() const;
    void updateHeight();

    CardStore m_store;
    AlertPresenter &m_alerts;
    ShowFolder m_showFolder;
    CardThumbnails *m_thumbnails;
    CardListModel *m_model;
    CardThumbnailDelegate *m_delegate;
    QLabel *m_titleLabel;
    QListView *m_listView;
    QFileSystemWatcher *m_watcher;
    QTimer m_reloadTimer;
    quint64 m_listing = 0;
    // A card to make current once it is listed (a fresh duplicate).
    QString m_selectAfterReload;
    QPointer<RenameCardDialog> m_renameDialog;
};

} // namespace velloria
