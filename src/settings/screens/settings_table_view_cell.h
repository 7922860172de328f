#pragma once

#include "settings/setting_cell_modal.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace velloria {

// A row of the settings list: an icon and a title. It draws itself only inside its mask, so the
// list's background shows in the gaps between neighbouring rows; a press shades it, and a release
// over it is a tap.
class SettingsTableViewCell : public QWidget {
    Q_OBJECT
    // Shown to assistive technologies by TappableAccessible.
    Q_CLASSINFO("AccessibleRole", "Button")
public:
    static inline const QString ReuseIdentifier = QStringLiteral("SettingsTableViewCell");
    static constexpr int IconSize = 30;

    explicit SettingsTableViewCell(QWidget *parent = nullptr);

    const std::optional<SettingCellModal> &viewModal() const { return m_viewModal; }
    // Shows the row's title and icon (none when the app has no image of that name).
    void setViewModal(const SettingCellModal &modal);

    // Outlets.
    QWidget *iconView() const { return m_iconView; }
    QLabel *titleLbl() const { return m_titleLbl; }
    QLabel *iconImageView() const { return m_iconImageView; }

    // The part of the cell that is drawn, in its own coordinates; all of it until a mask is set.
    QRectF maskRect() const;
    // Draws the cell only inside its bounds inset by these amounts, while they are set.
    void setMaskInsets(qreal horizontal, qreal vertical);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<SettingCellModal> m_viewModal;
    QWidget *m_iconView;
    QLabel *m_titleLbl;
    QLabel *m_iconImageView;
    std::optional<QPointF> m_maskInsets;
    bool m_pressed = false;
};

} // namespace velloria
