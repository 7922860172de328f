#pragma once

#include <QString>

namespace velloria {

class AlertPresenter;
class FileChooser;
class UserDefaults;

// What the guest-list screen reaches the platform through. Not owned: the app keeps them for its
// whole run.
struct GuestListServices {
    FileChooser &files;
    AlertPresenter &alerts;
    // "guestListColumns" and "guestListPath": the list last read, for the editor's fields.
    UserDefaults &defaults;
    // Where "Guests.pdf" is proposed and the chooser of a folder for pictures starts.
    QString documentsDir;
    QString picturesDir;
};

} // namespace velloria
