#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velloria {

// The platform's file and folder choosers, for documents the person opens or writes (a guest
// list, a PDF, a folder of pictures). Nothing is read or written here: the caller does that with
// the path chosen, under its own limits.
class FileChooser {
public:
    // Runs once the chooser has closed, only when something was chosen and `over` lives.
    using Chosen = std::function<void(const QString &path)>;

    virtual ~FileChooser() = default;
    // An existing file in `folder` (or anywhere the person goes) matching `nameFilter`
    // ("Guest lists (*.csv)").
    virtual void openFile(QWidget *over, const QString &title, const QString &folder,
                          const QString &nameFilter, Chosen chosen) = 0;
    // A path to write, proposed as `suggestedPath`; the chooser asks before an existing file is
    // replaced.
    virtual void saveFile(QWidget *over, const QString &title, const QString &suggestedPath,
                          const QString &nameFilter, Chosen chosen) = 0;
    // An existing folder.
    virtual void chooseFolder(QWidget *over, const QString &title, const QString &folder,
                              Chosen chosen) = 0;
};

} // namespace velloria
