#include "sheet_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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
    return bar;
}

} // namespace velloria
