#pragma once

#include "cards/card_store.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace velloria {

// The kept cards as a list view shows them, in the order the store lists them (newest first).
// Qt::DisplayRole is the title.
class CardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ModifiedRole, FileRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setEntries(QList<CardEntry> entries);
    const QList<CardEntry> &entries() const { return m_entries; }
    // The entry of a valid index of this model.
    const CardEntry &entry(const QModelIndex &index) const { return m_entries.at(index.row()); }
    // The row of the card, or an invalid index when it is not listed.
    QModelIndex indexOf(const QString &id) const;

private:
    QList<CardEntry> m_entries;
    QHash<QString, int> m_rows;
};

} // namespace velloria
