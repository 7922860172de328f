#pragma once

#include "platform/services/color_picker.h"

#include <QPointer>
#include <QWidget>

namespace velloria::test {

// Remembers the last request; select() plays the person's first pick, which closes the picker.
class RecordingColorPicker : public ColorPicker {
public:
    void pickColor(QWidget *over, const QColor &initial, Selected selected) override
    {
        ++requests;
        m_over = over;
        lastInitial = initial;
        m_selected = std::move(selected);
    }

    bool isOpen() const { return bool(m_selected); }
    void select(const QColor &color)
    {
        Selected selected = std::move(m_selected);
        m_selected = {};
        if (selected && m_over)
            selected(color);
    }

    int requests = 0;
    QColor lastInitial;

private:
    QPointer<QWidget> m_over;
    Selected m_selected;
};

} // namespace velloria::test
