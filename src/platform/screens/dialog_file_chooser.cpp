/*
 * Non-blocking file, save and folder dialogs. Each public method configures a QFileDialog for its
 * mode and passes it to run(), which handles ownership, modality and reporting. The chosen path
 * reaches the callback only on a later turn of the event loop, and only if the parent window still
 * exists. A cancelled dialog never emits fileSelected, so the callback is not called for it.
 */
#include "dialog_file_chooser.h"

#include <QFileDialog>
#include <QPointer>

namespace velloria {

namespace {

void run(QFileDialog *dialog, QWidget *over, FileChooser::Chosen chosen)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    // The parent window may be destroyed while the dialog is open, so it is checked both when the
    // file is selected and again when the queued report runs.
    QPointer<QWidget> guard(over);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [guard, chosen = std::move(chosen)](const QString &path) {
                         // An empty path or a closed parent window ends the choice silently.
                         if (!guard || path.isEmpty())
                             return;
                         // The caller may open another dialog; this one has to be gone first.
                         QMetaObject::invokeMethod(
                             guard,
                             [guard, chosen, path] {
                                 // The window can close between queuing and running, hence the
                                 // second check.
                                 if (guard)
                                     chosen(path);
                             },
                             Qt::QueuedConnection);
                     });
    dialog->open();
}

} // namespace

void DialogFileChooser::openFile(QWidget *over, const QString &title, const QString &folder,
                                 const QString &nameFilter, Chosen chosen)
{
    auto *dialog = new QFileDialog(over, title, folder, nameFilter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    run(dialog, over, std::move(chosen));
}

void DialogFileChooser::saveFile(QWidget *over, const QString &title,
                                 const QString &suggestedPath, const QString &nameFilter,
                                 Chosen chosen)
{
    auto *dialog = new QFileDialog(over, title, suggestedPath, nameFilter);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    run(dialog, over, std::move(chosen));
}

void DialogFileChooser::chooseFolder(QWidget *over, const QString &title, const QString &folder,
                                     Chosen chosen)
{
    auto *dialog = new QFileDialog(over, title, folder);
    dialog->setFileMode(QFileDialog::Directory);
    // Together with Directory mode, only folders are listed and returned.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    run(dialog, over, std::move(chosen));
}

} // namespace velloria
