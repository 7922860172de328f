#pragma once

namespace velloria {

class AlertPresenter;
class AppSettings;
class HttpClient;
class ServiceKeyStore;
class ShareSheet;

// What the chat sends its questions with and hands its answers to. Not owned: the app keeps them
// for its whole run.
struct ChatServices {
    HttpClient &http;
    // Where the chat service is (chatServiceUrl).
    AppSettings &settings;
    ServiceKeyStore &keys;
    AlertPresenter &alerts;
    ShareSheet &shareSheet;
};

} // namespace velloria
