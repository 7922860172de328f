#pragma once

#include "ai/remote_config_manager.h"
#include "ai/screens/ai_invitation_vc.h"
#include "ai/screens/save_vc.h"
#include "catalog/screens/template_editor.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/remote/remote_config_client.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/clock.h"

#include "loopback_server.h"
#include "recording_alert_presenter.h"
#include "recording_analytics.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "temp_home.h"
#include "wait.h"

#include <memory>

namespace velloria::test {

class FakeReachability : public Reachability {
public:
    bool isOnline() const override { return online; }
    bool online = true;
};

class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)); }
};

// Stands in for the editor: keeps what its opener handed it.
class EditorStandIn : public Screen, public TemplateEditor {
public:
    void setParentCatName(const QString &) override {}
    void setCatName(const QString &) override {}
    void setTemplateNumb(qint64) override {}
    void setThumbnailUrl(const std::optional<QString> &url) override { thumbnailUrl = url; }
    void setIsJsonTypeTemplate(bool json) override { isJsonTypeTemplate = json; }
    void setIsFromBackgrounds(bool fromBackgrounds) override
    {
        isFromBackgrounds = fromBackgrounds;
    }

    std::optional<QString> thumbnailUrl;
    bool isJsonTypeTemplate = true;
    bool isFromBackgrounds = false;
};

// The generator's navigation stack in a window, with the result screen and an editor stand-in
// registered as the app registers them, recording doubles for what leaves the screens, and a
// remote settings holder of its own.
class GeneratorScreensFixture {
public:
    GeneratorScreensFixture() : board(QStringLiteral("Main"))
    {
        board.registerScreen(QStringLiteral("AiInvitationVC"),
                             [this] { return new AiInvitationVC(services()); });
        board.registerScreen(QStringLiteral("SaveVC"), [this] { return new SaveVC(services()); });
        board.registerScreen(QStringLiteral("EditorVC"), [] { return new EditorStandIn; });
    }

    GeneratorServices services()
    {
        return GeneratorServices{http,   reachability, remoteConfig, alerts, analytics,
                                 review, shareSheet,   clock,        home.paths().documentsDir()};
    }

    // Where the settings come from; the generator fetches them as it loads.
    void useConfig(const QString &configUrl)
    {
        configClient = std::make_unique<RemoteConfigClient>(http, configUrl);
        remoteConfig.setClient(configClient.get());
    }

    void showRoot(Screen *root)
    {
        navigation = new NavigationController(root);
        window.resize(430, 900);
        window.setRootScreen(navigation);
        window.makeKeyAndVisible();
        drainEvents();
    }

    AiInvitationVC *showGenerator()
    {
        auto *generator =
            qobject_cast<AiInvitationVC *>(board.instantiate(QStringLiteral("AiInvitationVC")));
        showRoot(generator);
        return generator;
    }

    SaveVC *topResult() const { return qobject_cast<SaveVC *>(navigation->topScreen()); }

    QString folder() const
    {
        return home.paths().documentsDir() + QStringLiteral("/AiInvitations");
    }

    // A stand-in service a test may start; it outlives the client, whose open connections would
    // otherwise hold up its stop.
    LoopbackServer server;
    TempHome home;
    HttpClient http;
    FakeReachability reachability;
    RemoteConfigManager remoteConfig;
    std::unique_ptr<RemoteConfigClient> configClient;
    RecordingAlertPresenter alerts;
    RecordingAnalytics analytics;
    RecordingStoreReview review;
    RecordingShareSheet shareSheet;
    FixedClock clock;
    Storyboard board;
    Window window;
    NavigationController *navigation = nullptr;
};

} // namespace velloria::test
