#pragma once

#include "ai/chat_bot_data_modal.h"

#include <QAbstractListModel>
#include <QList>

namespace velloria {

// The chat's rows for the list view. Rows are only appended; an answer's message and failure
// change in place, each change announced for that row alone, so the view repaints and
// re-measures one row, never the whole list.
class ChatListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { QuestionIdRole = Qt::UserRole + 1, FailureRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<ChatBotDataModal> &rows() const { return m_rows; }
    void append(const ChatBotDataModal &row);
    void setMessage(int row, const QString &message);
    void setFailure(int row, const QString &failure);
    // The first answer row of that question; -1 when there is none.
    int firstRowAnswering(const QString &questionId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: the message; QuestionIdRole: the qID, null for a question; FailureRole: the
    // failure, empty when none.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ChatBotDataModal> m_rows;
};

} // namespace velloria
