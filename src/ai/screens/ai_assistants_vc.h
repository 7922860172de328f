#pragma once

#include "platform/screens/screen.h"

class QButtonGroup;
class QStackedWidget;

namespace velloria {

// The Writer tab's root: two segments at the top switch between the writer and the wish
// assistant. Only the chosen one is shown and hears appearance changes; the navigation bar shows
// its title.
class AiAssistantsVC : public Screen {
    Q_OBJECT
public:
    struct Segment {
        QString title;
        Screen *screen;
    };

    // Takes ownership of the segments' screens; the first is chosen.
    explicit AiAssistantsVC(const QList<Segment> &segments, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    Screen *selectedScreen() const;
    QButtonGroup *segments() const { return m_segments; }

protected:
    QList<Screen *> visibleChildScreens() const override;

private:
    void followTitle();

    QButtonGroup *m_segments;
    QStackedWidget *m_stack;
    int m_selected = 0;
};

} // namespace velloria
