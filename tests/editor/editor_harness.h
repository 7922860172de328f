#pragma once

#include "editor/screens/edit_text_vc.h"
#include "editor/screens/editor_vc.h"
#include "platform/net/http_client.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/notification_bus.h"
#include "recording_alert_presenter.h"
#include "wait.h"

#include <QPushButton>

#include <functional>

namespace velloria::test {

// An editor opened as the app opens it: instantiated from a storyboard that also knows
// "EditTextVC", configured, pushed as the root of a navigation stack in a shown window, so it
// loads when it comes on screen. Counts the "updateValues" posts.
class EditorHarness {
public:
    EditorHarness()
    {
        board.registerScreen(QStringLiteral("EditorVC"),
                             [this] { return new EditorVC(http, alerts); });
        board.registerScreen(QStringLiteral("EditTextVC"), [] { return new EditTextVC; });
        bus.observe(QStringLiteral("updateValues"), &http, [this] { ++updateValuesPosts; });
    }

    EditorVC *open(const std::function<void(EditorVC &)> &configure)
    {
        editor = qobject_cast<EditorVC *>(board.instantiate(QStringLiteral("EditorVC")));
        editor->setNotificationBus(&bus);
        configure(*editor);
        window.setRootScreen(new NavigationController(editor));
        window.resize(430, 900);
        window.makeKeyAndVisible();
        drainEvents();
        return editor;
    }

    EditorVC *openTemplate(const QString &catName, qint64 number)
    {
        return open([&](EditorVC &e) {
            e.setCatName(catName);
            e.setTemplateNumb(number);
        });
    }

    Storyboard board{QStringLiteral("Main")};
    HttpClient http;
    RecordingAlertPresenter alerts;
    NotificationBus bus;
    Window window;
    EditorVC *editor = nullptr;
    int updateValuesPosts = 0;
};

} // namespace velloria::test
