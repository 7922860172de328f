#pragma once

#include <QAccessibleWidget>

namespace velloria {

class CanvasViewport;

// What a screen reader sees of the editor's canvas: a canvas whose children are the card's
// background ("Background") and its elements bottom to top, texts as "Text: …" and pictures as
// "Picture", each selectable and pressed to select it. Element interfaces come from the same
// factory, so events about a sticker reach the interface listed here.
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(CanvasViewport *viewport);

    // Installs the factory for the canvas and its elements; installing it twice is harmless.
    static void install();
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
};

} // namespace velloria
