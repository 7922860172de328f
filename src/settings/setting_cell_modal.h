#pragma once

#include <QColor>
#include <QString>

#include <functional>

namespace velloria {

// One row of the settings list: what it shows and what a tap on it does. The action holds the
// screen weakly, so a row that outlives its screen does nothing.
struct SettingCellModal {
    // Every row carries the same accent; the cell does not draw it.
    QColor iconColor = QColor::fromRgbF(1.0f, 0.357646585f, 0.140660286f, 1.0f);
    QString title{};
    // Empty on every row, and not shown.
    QString subTitle{};
    // The icon's name among the app's images.
    QString imageName{};
    std::function<void()> selectionCallBack{};
};

} // namespace velloria
