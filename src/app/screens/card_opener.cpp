/*
 * Reads a card off the UI thread and shows it on the UI thread. open hands a Reading to the global
 * thread pool, where it runs against a CardStore of its own for the saver's folder. A queued call
 * back on the navigation then passes the result to show, which either alerts or pushes a new
 * EditorVC whose CardKeeper holds the document. The opener is copied into both lambdas, so the
 * storyboard, saver and alerts it points at must outlive any read in flight.
 */
#include "card_opener.h"

#include "cards/card_autosaver.h"
#include "cards/card_store.h"
#include "cards/screens/card_keeper.h"
#include "editor/screens/editor_vc.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/progress_overlay.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace velloria {

CardOpener::CardOpener(const Storyboard &storyboard, CardAutosaver &saver, AlertPresenter &alerts)
    : m_storyboard(&storyboard), m_saver(&saver), m_alerts(&alerts)
{
}

std::optional<QString> CardOpener::cardFilePath(const QString &argument)
{
    QString path = argument;
    // Matched without regard to case; a file: address must be valid under strict parsing and
    // local, or nothing is returned.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    } else if (!QUrl(argument).scheme().isEmpty()) {
        return std::nullopt; // an address of another kind
    }
    // Both forms must name a file ending in the card suffix, compared without regard to case.
    if (!path.endsWith(CardStore::Suffix, Qt::CaseInsensitive))
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

void CardOpener::openKept(NavigationController &navigation, const QString &id) const
{
    open(navigation, [id](CardStore &store) { return store.load(id); });
}

void CardOpener::openFile(NavigationController &navigation, const QString &path) const
{
    open(navigation, [path](CardStore &store) -> Result<CardDocument> {
        // The file is copied into My Cards first, and the copy, not the original, is what gets
        // loaded; an import error becomes the reading's result.
        const Result<CardEntry> entry = store.import(path);
        if (!entry)
            return entry.error();
        return store.load(entry->id);
    });
}

void CardOpener::open(NavigationController &navigation, Reading reading) const
{
    // One editor at a time: one left open is closed first, and its card written, so that
    // opening the same card again shows its newest state.
    navigation.popToRoot(false);
    m_saver->flush();
    ProgressOverlay::show(&navigation);
    QPointer<NavigationController> guard(&navigation);
    const CardOpener opener = *this;
    QThreadPool::globalInstance()->start([opener, guard, folder = m_saver->folder(),
                                          reading = std::move(reading)] {
        CardStore store(folder);
        Result<CardDocument> document = reading(store);
        // A navigation destroyed during the read drops the result; the UI-thread check below
        // covers one destroyed before the queued call runs.
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [opener, guard, document = std::move(document)] {
                if (guard)
                    opener.show(*guard, document);
            },
            Qt::QueuedConnection);
    });
}

void CardOpener::show(NavigationController &navigation, const Result<CardDocument> &document) const
{
    ProgressOverlay::hide(&navigation);
    if (!document) {
        m_alerts->present(&navigation,
                          Alert{tr("Could not open the card"), document.error().message,
                                {AlertAction{tr("OK"), AlertAction::Style::Default, {}}}});
        return;
    }
    auto *editor = qobject_cast<EditorVC *>(m_storyboard->instantiate(QStringLiteral("EditorVC")));
    if (!editor)
        return;
    editor->setOpenedCard(document->card);
    if (auto *keeper = editor->findChild<CardKeeper *>())
        keeper->keep(*document);
    navigation.push(editor, true);
}

} // namespace velloria
