#pragma once

#include "platform/services/photo_picker.h"

#include <QPointer>
#include <QWidget>

namespace velloria::test {

// An album that is there or not; remembers whether editing was allowed, and pick() plays the
// person choosing a file.
class RecordingPhotoPicker : public PhotoPicker {
public:
    bool isSourceTypeAvailable() const override { return available; }
    void pickPhoto(QWidget *over, bool allowsEditing, Picked picked) override
    {
        ++requests;
        lastAllowsEditing = allowsEditing;
        m_over = over;
        m_picked = std::move(picked);
    }

    void pick(const PickedPhoto &photo)
    {
        Picked picked = std::move(m_picked);
        m_picked = {};
        if (picked && m_over)
            picked(photo);
    }

    bool available = true;
    int requests = 0;
    bool lastAllowsEditing = false;

private:
    QPointer<QWidget> m_over;
    Picked m_picked;
};

} // namespace velloria::test
