#include "platform/first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(430, 900);
    if (velloria::FirstPaintProbe::requested(argc, argv))
        velloria::FirstPaintProbe::install(&window);
    window.show();
    return app.exec();
}
