#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

namespace velloria {

// The look the assistant screens and the answer screen share.
namespace AssistantStyle {

// The green of the picked occasion's border, and of the buttons that send.
inline const QColor Accent = QColor::fromRgbF(0.0f, 0.7385f, 0.4264f);
inline const QColor Background(0xf2, 0xf2, 0xf7);
// The light grey around the writer's and the chat's message bars.
inline const QColor PromptBorder = QColor::fromRgbF(0.7942f, 0.8063f, 0.8061f);

// Paints the widget's own background in Background.
void fillBackground(QWidget *widget);
// Keeps view above the keyboard with that gap; the gap is read only when the view is set, so
// later avoiding views start again without one.
void avoidKeyboard(QWidget *view, double padding);
// The back arrow at the top left of a screen shown over the whole window.
QToolButton *backButton(QWidget *parent);

// A filled button in the accent colour with that corner radius.
QString accentButton(int cornerRadius);
// A white button with an accent outline and text.
QString outlineButton(int cornerRadius);
// A white text area with a light border and that corner radius.
QString textArea(const char *className, int cornerRadius);

} // namespace AssistantStyle

} // namespace velloria
