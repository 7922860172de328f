/*
 * Turns an editor's changes into autosaves. The first cardChanged creates the document's id,
 * origin, title and times. Each later change marks the card unsaved and starts a single-shot
 * timer. saveNow copies the editor's card into a copy of the document and hands it to the
 * autosaver. Leaving the editor and quitting the app call saveNow at once, and keep lets an opened
 * card be saved back under its own id.
 */
#include "card_keeper.h"

#include "cards/card_autosaver.h"
#include "editor/screens/editor_vc.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace velloria {

CardKeeper::CardKeeper(EditorVC *editor, CardAutosaver &saver, NewId newId)
    : QObject(editor), m_editor(editor), m_saver(saver), m_newId(std::move(newId))
{
    // Single-shot and not restarted by cardChanged, so steady changes are saved once per interval.
    m_timer.setSingleShot(true);
    m_timer.setInterval(SaveDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CardKeeper::saveNow);
    connect(editor, &EditorVC::cardChanged, this, &CardKeeper::cardChanged);
    connect(editor, &EditorVC::leaving, this, &CardKeeper::saveNow);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &CardKeeper::saveNow);
}

void CardKeeper::keep(const CardDocument &opened)
{
    m_document = opened;
    // Only the file's metadata is held. The card itself is always taken from the editor at save
    // time, so no second copy of it is kept here.
    m_document->card = Card();
}

std::optional<QString> CardKeeper::cardId() const
{
    return m_document ? std::optional(m_document->id) : std::nullopt;
}

QString CardKeeper::titleFor(const CardOrigin &origin)
{
    switch (origin.kind) {
    case CardOrigin::Kind::Template: {
        // Category keys are written as one word: "BabyShower" is shown "Baby Shower".
        static const QRegularExpression wordStart(QStringLiteral("(?<=[a-z])(?=[A-Z0-9])"));
        QString name = origin.category;
        name.replace(wordStart, QStringLiteral(" "));
        return QStringLiteral("%1 %2").arg(name).arg(origin.number);
    }
    case CardOrigin::Kind::Picture:
        return tr("Invitation");
    case CardOrigin::Kind::None:
        break;
    }
    return tr("Card");
}

CardOrigin CardKeeper::originOfEditor() const
{
    CardOrigin origin;
    // A template origin wins over a thumbnail address; with neither, the origin stays
    // default-constructed.
    if (m_editor->isJsonTypeTemplate()) {
        origin.kind = CardOrigin::Kind::Template;
        origin.category = m_editor->catName();
        origin.parentCategory = m_editor->parentCatName();
        origin.number = m_editor->templateNumb();
    } else if (m_editor->thumbnailUrl()) {
        origin.kind = CardOrigin::Kind::Picture;
        origin.pictureAddress = *m_editor->thumbnailUrl();
    }
    return origin;
}

void CardKeeper::cardChanged()
{
    // The document is made lazily, so opening a new card and leaving it unchanged never gives
    // saveNow anything to hand over.
    if (!m_document) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        CardDocument document;
        document.id = m_newId();
        document.origin = originOfEditor();
        document.title = titleFor(document.origin);
        document.created = now;
        document.modified = now;
        m_document = std::move(document);
    }
    m_unsaved = true;
    // A burst of changes (a drag) is written every SaveDelayMs, not only once it stops.
    if (!m_timer.isActive())
        m_timer.start();
}

void CardKeeper::saveNow()
{
    m_timer.stop();
    // Nothing is handed over without a change, a document, and an editor still alive behind the
    // QPointer.
    if (!m_unsaved || !m_document || !m_editor)
        return;
    // Cleared before the copy is taken, so only changes after this point count as unsaved.
    m_unsaved = false;
    CardDocument document = *m_document;
    document.modified = QDateTime::currentDateTimeUtc();
    // A copy shares the editor's data until the editor changes it, so this costs next to nothing
    // here; the encoding happens on the autosaver's thread.
    document.card = m_editor->card();
    // Keeps the held document's modified time equal to the one in the document just handed to the
    // autosaver.
    m_document->modified = document.modified;
    m_saver.save(std::move(document));
}

} // namespace velloria
