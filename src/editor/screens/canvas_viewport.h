#pragma once

#include <QGraphicsView>

namespace velloria {

// Shows a scene's rectangle as large as the widget allows at its own aspect ratio, centred.
class CanvasViewport : public QGraphicsView {
    Q_OBJECT
public:
    explicit CanvasViewport(QGraphicsScene *scene, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();
};

} // namespace velloria
