#pragma once

#include "cards/card_document.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace velloria {

class CardAutosaver;
class EditorVC;

// Keeps the card of one editor: the card file is made at the first change, and every change is
// handed to the autosaver within SaveDelayMs, again when the editor is left and when the app
// quits. A child of its editor.
class CardKeeper : public QObject {
    Q_OBJECT
public:
    // Together with the autosaver's writing this keeps a change no more than half a second from
    // its file.
    static constexpr int SaveDelayMs = 250;

    using NewId = std::function<QString()>;

    CardKeeper(EditorVC *editor, CardAutosaver &saver, NewId newId);

    // The editor shows a kept card: changes go to its file.
    void keep(const CardDocument &opened);
    // The id of the card's file; nothing before the first change of a new card.
    std::optional<QString> cardId() const;
    // The title a new card gets from where it began: "Baby Shower 2", "Invitation".
    static QString titleFor(const CardOrigin &origin);

    // Hands the card to the autosaver now when it has changes not yet handed over.
    void saveNow();

private:
    void cardChanged();
    CardOrigin originOfEditor() const;

    QPointer<EditorVC> m_editor;
    CardAutosaver &m_saver;
    NewId m_newId;
    // The file's title, times and origin; its card is taken from the editor at each save.
    std::optional<CardDocument> m_document;
    bool m_unsaved = false;
    QTimer m_timer;
};

} // namespace velloria
