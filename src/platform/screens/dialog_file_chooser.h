#pragma once

#include "platform/services/file_chooser.h"

namespace velloria {

// The file choosers as window-modal file dialogs, shown without blocking; the choice is reported
// once the dialog has closed.
class DialogFileChooser : public FileChooser {
public:
    void openFile(QWidget *over, const QString &title, const QString &folder,
                  const QString &nameFilter, Chosen chosen) override;
    void saveFile(QWidget *over, const QString &title, const QString &suggestedPath,
                  const QString &nameFilter, Chosen chosen) override;
    void chooseFolder(QWidget *over, const QString &title, const QString &folder,
                      Chosen chosen) override;
};

} // namespace velloria
