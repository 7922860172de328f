/*
 * Look helpers shared by the assistant screens: a palette fill, keyboard avoidance, a back button,
 * and stylesheet strings built from Accent. Each stylesheet helper returns text for setStyleSheet
 * with the given corner radius filled in.
 */
#include "assistant_style.h"

#include "ui/keyboard_avoiding.h"

#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

namespace velloria::AssistantStyle {

void fillBackground(QWidget *widget)
{
    // Without auto-fill the widget's Window colour would not be painted, and the parent would show
    // through.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Background);
    widget->setPalette(palette);
}

void avoidKeyboard(QWidget *view, double padding)
{
    // Order matters. The padding must be set before the view, which is when it is read, and it is
    // reset afterwards so the next avoiding view does not inherit it.
    KeyboardAvoiding::setPadding(padding);
    KeyboardAvoiding::setAvoidingView(view);
    KeyboardAvoiding::setPadding(0);
}

QToolButton *backButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QStringLiteral(":/icons/arrow.backward.svg")));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(QCoreApplication::translate("AssistantStyle", "Back"));
    button->setAccessibleName(QCoreApplication::translate("AssistantStyle", "Back"));
    return button;
}

QString accentButton(int cornerRadius)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                          " border-radius: %2px; font-size: 16px; font-weight: 600;"
                          " padding: 0 18px; }"
                          "QPushButton:pressed { background: %3; }")
        .arg(Accent.name())
        .arg(cornerRadius)
        .arg(Accent.darker(115).name());
}

QString outlineButton(int cornerRadius)
{
    return QStringLiteral("QPushButton { background: white; color: %1; border: 2px solid %1;"
                          " border-radius: %2px; font-size: 16px; font-weight: 600;"
                          " padding: 0 18px; }"
                          "QPushButton:pressed { background: #e5f7ef; }")
        .arg(Accent.name())
        .arg(cornerRadius);
}

// The class name becomes the selector: "QTextEdit" with radius 8 gives a QTextEdit rule with
// "border-radius: 8px".
QString textArea(const char *className, int cornerRadius)
{
    return QStringLiteral("%1 { background: white; border: 1px solid #d1d1d6; border-radius: %2px;"
                          " padding: 8px; font-size: 15px; }")
        .arg(QLatin1String(className))
        .arg(cornerRadius);
}

} // namespace velloria::AssistantStyle
