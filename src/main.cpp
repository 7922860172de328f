#include "app/app_delegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velloria::AppDelegate delegate;
    delegate.didFinishLaunching();
    return app.exec();
}
