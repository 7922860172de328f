#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velloria {

// One button of an alert; cancel-style buttons are drawn apart from the others.
struct AlertAction {
    enum class Style { Default, Cancel, Destructive };
    QString title{};
    Style style = Style::Default;
    std::function<void()> handler{};
};

struct Alert {
    QString title{};
    QString message{};
    QList<AlertAction> actions{};
};

// Shows alerts to the person. A tap closes the alert first; the tapped action's handler runs on a
// later turn of the event loop, and not at all once the widget it was shown over is gone.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(QWidget *over, const Alert &alert) = 0;
};

} // namespace velloria
