#pragma once

#include <QString>

namespace velloria {

class AlertPresenter;
class PhotoLibrary;
class PrintController;
class ShareSheet;
class StoreReview;
class UserDefaults;

// What the export screen hands its results to. Not owned: the app keeps them for its whole run.
struct ExportServices {
    PhotoLibrary &photoLibrary;
    ShareSheet &shareSheet;
    PrintController &printController;
    StoreReview &storeReview;
    AlertPresenter &alerts;
    // Keeps the print-ready options between runs.
    UserDefaults &defaults;
    // The application's documents folder, where the PDF is written.
    QString documentsDir;
};

} // namespace velloria
