#include "platform/screens/first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(430, 900);
    // With --with-text the window shows one line of text, which costs the font set-up that any
    // window with words in it pays.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--with-text") == 0)
            window.setCentralWidget(new QLabel(QStringLiteral("Bare"), &window));
    }
    if (velloria::FirstPaintProbe::requested(argc, argv))
        velloria::FirstPaintProbe::install(&window);
    window.show();
    return app.exec();
}
