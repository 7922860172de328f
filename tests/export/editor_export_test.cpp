/*
 * Drives the editor's export button end to end. A storyboard builds the editor and the export
 * screen from registered factories, and the editor is shown inside a navigation controller in a
 * visible window. Once its template has loaded, the button should push the export screen. That
 * screen must receive the same card and snapshot image the editor holds, and display that image.
 */
#include "editor/screens/editor_vc.h"
#include "export/screens/export_image_view.h"
#include "export/screens/export_vc.h"
#include "platform/net/http_client.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/user_defaults.h"
#include "recording_alert_presenter.h"
#include "recording_photo_library.h"
#include "recording_print_controller.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "temp_home.h"
#include "ui/rounded_corner_button.h"
#include "wait.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

// The editor's export button, with "ExportVC" in the storyboard as the app registers it.
TEST(EditorExportTest, ExportButtonPushesTheExportScreenWithTheCardAndItsSnapshot)
{
    test::TempHome home;
    HttpClient http;
    test::RecordingAlertPresenter alerts;
    test::RecordingPhotoLibrary photos;
    test::RecordingShareSheet shareSheet;
    test::RecordingPrintController printer;
    test::RecordingStoreReview review;
    UserDefaults defaults(home.paths().userDefaultsFile());
    Storyboard board(QStringLiteral("Main"));
    // The factories capture the recorders, defaults and client by reference, so these locals must
    // outlive every screen the board creates.
    board.registerScreen(QStringLiteral("EditorVC"), [&] { return new EditorVC(http, alerts); });
    board.registerScreen(QStringLiteral("ExportVC"), [&] {
        return new ExportVC(ExportServices{photos, shareSheet, printer, review, alerts, defaults,
                                           home.paths().documentsDir()});
    });

    auto *editor = qobject_cast<EditorVC *>(board.instantiate(QStringLiteral("EditorVC")));
    // Birthday template 1 loads asynchronously; the wait below polls isTemplateLoaded.
    editor->setCatName(QStringLiteral("Birthday"));
    editor->setTemplateNumb(1);
    // The editor becomes the navigation stack's first screen, so one push makes the stack two
    // deep.
    auto *navigation = new NavigationController(editor);
    Window window;
    window.setRootScreen(navigation);
    window.resize(430, 900);
    window.makeKeyAndVisible();
    ASSERT_TRUE(test::waitUntil([&] { return editor->isTemplateLoaded(); }));

    editor->exportbtn()->click();
    // The push is complete once the stack holds the editor and one more screen.
    ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }));
    auto *exportVC = qobject_cast<ExportVC *>(navigation->topScreen());
    ASSERT_NE(exportVC, nullptr);
    ASSERT_TRUE(exportVC->exportView().has_value());
    EXPECT_EQ(*exportVC->exportView(), editor->card());
    // Rules out an empty card, which would make the card equality above trivial.
    EXPECT_FALSE(editor->card().elements.isEmpty());
    EXPECT_EQ(exportVC->exportImage(), editor->exportImage());
    EXPECT_EQ(exportVC->exportImageView()->image(), editor->exportImage());
}

} // namespace
} // namespace velloria
