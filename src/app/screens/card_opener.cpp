#include "card_opener.h"

#include "cards/card_autosaver.h"
#include "cards/card_store.h"
#include "cards/screens/card_keeper.h"
#include "editor/screens/editor_vc.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace velloria {

CardOpener::CardOpener(const Storyboard &storyboard, CardAutosaver &saver, AlertPresenter &alerts)
    : m_storyboard(storyboard), m_saver(saver), m_alerts(alerts)
{
}

std::optional<QString> CardOpener::cardFilePath(const QString &argument)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    } else if (!QUrl(argument).scheme().isEmpty()) {
        return std::nullopt; // an address of another kind
    }
    if (!path.endsWith(CardStore::Suffix, Qt::CaseInsensitive))
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

bool CardOpener::openKept(NavigationController &navigation, const QString &id) const
{
    // One editor at a time: one left open is closed first, and its card written, so that
    // opening the same card again shows its newest state.
    navigation.popToRoot(false);
    m_saver.flush();
    const Result<CardDocument> document = CardStore(m_saver.folder()).load(id);
    if (!document) {
        tellFailure(navigation, document.error().message);
        return false;
    }
    auto *editor = qobject_cast<EditorVC *>(m_storyboard.instantiate(QStringLiteral("EditorVC")));
    if (!editor)
        return false;
    editor->setOpenedCard(document->card);
    if (auto *keeper = editor->findChild<CardKeeper *>())
        keeper->keep(*document);
    navigation.push(editor, true);
    return true;
}

bool CardOpener::openFile(NavigationController &navigation, const QString &path) const
{
    const Result<CardEntry> entry = CardStore(m_saver.folder()).import(path);
    if (!entry) {
        tellFailure(navigation, entry.error().message);
        return false;
    }
    return openKept(navigation, entry->id);
}

void CardOpener::tellFailure(NavigationController &navigation, const QString &message) const
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("CardOpener", text);
    };
    m_alerts.present(&navigation, Alert{tr("Could not open the card"), message,
                                        {AlertAction{tr("OK"), AlertAction::Style::Default, {}}}});
}

} // namespace velloria
