#pragma once

#include "cards/card_document.h"
#include "platform/system/result.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

class AlertPresenter;
class CardAutosaver;
class CardStore;
class NavigationController;
class Storyboard;

// Opens kept cards in the editor: one of My Cards by its id, or a card file from anywhere, which
// is first kept in My Cards as a copy. The file is read and its pictures decoded off the UI
// thread, under a progress overlay; the editor is pushed once the card is whole. A card that
// cannot be read gets one alert and changes nothing.
class CardOpener {
    Q_DECLARE_TR_FUNCTIONS(CardOpener)

public:
    // `saver` writes the cards of open editors: what it still holds is written before a card is
    // read.
    CardOpener(const Storyboard &storyboard, CardAutosaver &saver, AlertPresenter &alerts);

    // The absolute path of a card file named by a start's argument (a path ending in
    // ".velloria", or a file: address), relative paths taken from the working folder; nothing
    // for any other argument.
    static std::optional<QString> cardFilePath(const QString &argument);

    void openKept(NavigationController &navigation, const QString &id) const;
    void openFile(NavigationController &navigation, const QString &path) const;

private:
    using Reading = std::function<Result<CardDocument>(CardStore &store)>;

    void open(NavigationController &navigation, Reading reading) const;
    void show(NavigationController &navigation, const Result<CardDocument> &document) const;

    const Storyboard *m_storyboard;
    CardAutosaver *m_saver;
    AlertPresenter *m_alerts;
};

} // namespace velloria
