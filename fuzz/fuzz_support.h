#pragma once

// What the fuzz targets that decode pictures, fonts and text layout share.

#include <QGuiApplication>
#include <QRectF>

#include <cmath>

namespace velloria::fuzz {

// Pictures, fonts and text layout need a GUI application; the offscreen platform needs no
// display. Qt's console lines about what a decoder skipped would drown libFuzzer's own output.
inline void startQuietGuiApplication(char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

inline bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace velloria::fuzz
