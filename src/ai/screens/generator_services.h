#pragma once

#include "ai/invitation_store.h"

#include <QString>

namespace velloria {

class AlertPresenter;
class Analytics;
class Clock;
class HttpClient;
class Reachability;
class RemoteConfigManager;
class ShareSheet;
class StoreReview;

// What the invitation generator and its result screen hand their work to. Not owned: the app
// keeps them for its whole run.
struct GeneratorServices {
    HttpClient &http;
    Reachability &reachability;
    // Holds the generation address (aiInvitationApi); the app's shared one.
    RemoteConfigManager &remoteConfig;
    AlertPresenter &alerts;
    Analytics &analytics;
    StoreReview &storeReview;
    ShareSheet &shareSheet;
    // Dates the stored pictures' names.
    const Clock &clock;
    // The application's documents folder; the pictures go to "AiInvitations" in it.
    QString documentsDir;

    InvitationStore invitationStore() const
    {
        return InvitationStore(InvitationStore::folderIn(documentsDir), clock);
    }
};

} // namespace velloria
