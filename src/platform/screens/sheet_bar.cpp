#include "sheet_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace velloria {

QHBoxLayout *sheetBar(const QString &title, QPushButton *cancel, QPushButton *keep,
                      QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);

    auto *bar = new QHBoxLayout;
    bar->addWidget(cancel);
    bar->addWidget(label, 1);
    bar->addWidget(keep);

    // The sheet's keys, as a dialog's: Escape cancels, Ctrl+Enter keeps (a plain Enter may
    // belong to a text being typed in the sheet).
    const auto shortcut = [parent](const QKeySequence &keys, QPushButton *button) {
        auto *key = new QShortcut(keys, parent);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(key, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
    };
    shortcut(QKeySequence(Qt::Key_Escape), cancel);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), keep);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), keep);
    return bar;
}

} // namespace velloria
