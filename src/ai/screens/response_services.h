#pragma once

namespace velloria {

class AlertPresenter;
class HttpClient;
class ShareSheet;
class StoreReview;

// What the answer screen hands its work to. Not owned: the app keeps them for its whole run.
struct ResponseServices {
    HttpClient &http;
    AlertPresenter &alerts;
    ShareSheet &shareSheet;
    StoreReview &storeReview;
};

} // namespace velloria
