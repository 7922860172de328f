#pragma once

#include "cards/card_document.h"

#include <QString>

#include <optional>

namespace velloria {

class AlertPresenter;
class CardAutosaver;
class NavigationController;
class Storyboard;

// Opens kept cards in the editor: one of My Cards by its id, or a card file from anywhere, which
// is first kept in My Cards as a copy. A card that cannot be read gets one alert and changes
// nothing.
class CardOpener {
public:
    // `saver` writes the cards of open editors: what it still holds is written before a card is
    // read.
    CardOpener(const Storyboard &storyboard, CardAutosaver &saver, AlertPresenter &alerts);

    // The absolute path of a card file named by a start's argument (a path ending in
    // ".velloria", or a file: address), relative paths taken from the working folder; nothing
    // for any other argument.
    static std::optional<QString> cardFilePath(const QString &argument);

    bool openKept(NavigationController &navigation, const QString &id) const;
    bool openFile(NavigationController &navigation, const QString &path) const;

private:
    void tellFailure(NavigationController &navigation, const QString &message) const;

    const Storyboard &m_storyboard;
    CardAutosaver &m_saver;
    AlertPresenter &m_alerts;
};

} // namespace velloria
