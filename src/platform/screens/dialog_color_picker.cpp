/*
 * Opens a colour dialog without blocking and passes the accepted colour to the callback.
 */
#include "dialog_color_picker.h"

#include "platform/screens/screen.h"

#include <QColorDialog>

namespace velloria {

void DialogColorPicker::pickColor(QWidget *over, const QColor &initial, Selected selected)
{
    auto *dialog = new QColorDialog(initial, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With no parent window, the dialog blocks the whole application instead of one window.
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setPalette(Screen::lightPalette());
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog,
                     [selected = std::move(selected)](const QColor &color) {
                         // The callback may be empty. A cancelled dialog never emits
                         // colorSelected, so nothing is reported then.
                         if (selected)
                             selected(color);
                     });
    dialog->open();
}

} // namespace velloria
