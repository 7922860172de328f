/*
 * Holds a segmented control above a stacked widget. Each button's id in the group equals its
 * page's index in the stack, which lets a click on a button become setSelectedIndex with that id.
 * The navigation title always copies the selected child's title, and it is refreshed whenever any
 * child's title changes.
 */
#include "ai_assistants_vc.h"

#include "ai/screens/assistant_style.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velloria {

namespace {

constexpr int SegmentHeight = 32;

} // namespace

AiAssistantsVC::AiAssistantsVC(const QList<Segment> &segments, QWidget *parent)
    : Screen(parent), m_segments(new QButtonGroup(this)), m_stack(new QStackedWidget(this))
{
    AssistantStyle::fillBackground(this);

    auto *control = new QFrame(this);
    control->setObjectName(QStringLiteral("segmentedControl"));
    control->setStyleSheet(
        QStringLiteral("QFrame#segmentedControl { background: #e3e3e8; border-radius: 9px; }"
                       "QPushButton { border: none; border-radius: 7px; background: transparent;"
                       " font-size: 14px; font-weight: 600; color: #3a3a3c; }"
                       "QPushButton:checked { background: white; color: %1; }")
            .arg(AssistantStyle::Accent.name()));
    auto *row = new QHBoxLayout(control);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const Segment &segment : segments) {
        // A segment with no screen gets neither a button nor a page, so the other ids stay aligned
        // with the stack.
        if (!segment.screen)
            continue;
        auto *button = new QPushButton(segment.title, control);
        button->setCheckable(true);
        button->setFixedHeight(SegmentHeight);
        button->setCursor(Qt::PointingHandCursor);
        // The id is the stack's count before the page is added. Segments A, null, B give A id 0
        // and B id 1.
        m_segments->addButton(button, int(m_stack->count()));
        row->addWidget(button, 1);
        m_stack->addWidget(segment.screen);
        // Every child is connected, but followTitle only copies the selected one, so a hidden
        // child's title change does not show.
        connect(segment.screen->navigationItem(), &NavigationItem::changed, this,
                &AiAssistantsVC::followTitle);
    }
    // With no usable segment there is no button 0 and nothing is checked.
    if (QAbstractButton *first = m_segments->button(0))
        first->setChecked(true);
    m_stack->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 0, 16, 0);
    top->addWidget(control);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);

    connect(m_segments, &QButtonGroup::idClicked, this, &AiAssistantsVC::setSelectedIndex);
    followTitle();
}

Screen *AiAssistantsVC::selectedScreen() const
{
    // A null result when the stack has no page at m_selected, for example when there are no
    // segments.
    return qobject_cast<Screen *>(m_stack->widget(m_selected));
}

QList<Screen *> AiAssistantsVC::visibleChildScreens() const
{
    Screen *selected = selectedScreen();
    return selected ? QList<Screen *>{selected} : QList<Screen *>{};
}

void AiAssistantsVC::setSelectedIndex(int index)
{
    // An out-of-range index or the index already chosen does nothing.
    if (index < 0 || index >= m_stack->count() || index == m_selected)
        return;
    // The change of index, page and checked button is handed to switchVisibleChild as a step to
    // run, together with the old and new children.
    switchVisibleChild(selectedScreen(), qobject_cast<Screen *>(m_stack->widget(index)),
                       [this, index] {
                           m_selected = index;
                           m_stack->setCurrentIndex(index);
                           m_segments->button(index)->setChecked(true);
                       });
    // followTitle reads m_selected, so it shows the new title only once the step above has run.
    followTitle();
}

void AiAssistantsVC::followTitle()
{
    if (Screen *selected = selectedScreen())
        navigationItem()->setTitle(selected->navigationItem()->title());
}

} // namespace velloria
