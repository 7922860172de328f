/*
 * Tests PreferencesVC shown modally over a host screen. Its settings, service key store and HTTP
 * client all live in a temporary home. The fixture first writes a settings file with a support
 * address and a config address, so tests can see that saving keeps keys the window does not show.
 * Saving checks the fields, writes the addresses to the settings file and the key only to the key
 * store, calls the saved callback and dismisses the screen. Testing the connection reads the
 * configuration and calls the chat service without saving anything.
 */
#include "settings/screens/preferences_vc.h"

#include "platform/net/http_client.h"
#include "platform/secrets/service_key_store.h"
#include "platform/system/app_settings.h"

#include "loopback_server.h"
#include "temp_home.h"
#include "wait.h"

#include <httplib.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;
using velloria::test::waitUntil;

namespace {

const QString Key = QStringLiteral("vk-test-prefs-0123456789abcdefghijklmnopqrstuvwxyzA");

class PreferencesVCTest : public ::testing::Test {
protected:
    PreferencesVCTest()
    {
        host.resize(400, 800);
        host.show();
        // The key label ends in an ellipsis until the lookup finishes, so waiting for the ellipsis
        // to go away waits for that lookup.
        host.present(preferences, Screen::PresentationStyle::Modal, false);
        // The stored key is looked up as the screen loads.
        EXPECT_TRUE(waitUntil([&] { return !preferences->keyLbl()->text().endsWith(u"…"); }));
    }

    QString settingsText() const
    {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A settings file the person wrote before, with a key the window does not show.
    static QString writtenSettings(const QString &path)
    {
        // The config folder does not exist yet in a fresh temporary home, so it is created before
        // the file is opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile ini(path);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nsupportEmail=help@example.org\n"
                  "configUrl=https://old.example.org/config\n");
        return path;
    }

    test::TempHome home;
    // Members are initialised in declaration order, so home exists before this file is written,
    // and settings and keys are built after their paths are set.
    QString settingsFile = writtenSettings(home.file(QStringLiteral("config/settings.ini")));
    QString keyFile = home.file(QStringLiteral("config/service-key"));
    AppSettings settings{settingsFile};
    ServiceKeyStore keys{keyFile, ServiceKeyStore::Backend::FileOnly};
    HttpClient http;
    int saved = 0;
    Screen host;
    // A QPointer reads null once the screen is deleted, instead of dangling.
    QPointer<PreferencesVC> preferences =
        new PreferencesVC(PreferencesServices{settings, keys, http, [this] { ++saved; }});
};

} // namespace

TEST_F(PreferencesVCTest, ShowsTheStoredValuesButNeverTheKey)
{
    EXPECT_EQ(preferences->gatewayTF()->text(), u"https://old.example.org/config");
    EXPECT_TRUE(preferences->chatServiceTF()->text().isEmpty());
    EXPECT_TRUE(preferences->analyticsSwitch()->isChecked());
    EXPECT_EQ(preferences->serviceKeyTF()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(preferences->serviceKeyTF()->text().isEmpty());
    EXPECT_EQ(preferences->keyLbl()->text(), u"No service key is stored.");
}

TEST_F(PreferencesVCTest, RefusesWhatCannotBeSavedAndSaysWhy)
{
    preferences->gatewayTF()->setText(QStringLiteral("http://gateway.example.org/config"));
    preferences->serviceKeyTF()->setText(QStringLiteral("my key"));
    preferences->saveBtn()->click();
    const QString status = preferences->statusLbl()->text();
    // Both faults are reported together: a plain http address that is not on this computer, and a
    // key with a space. Neither the file, the store nor the callback is touched.
    EXPECT_TRUE(status.contains(u"only allowed on this computer")) << status.toStdString();
    EXPECT_TRUE(status.contains(u"no spaces")) << status.toStdString();
    // The typed key must not be echoed back in the status text.
    EXPECT_FALSE(status.contains(u"my key"));
    EXPECT_TRUE(settingsText().contains(u"https://old.example.org/config"));
    EXPECT_FALSE(QFile::exists(keyFile));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(host.presentedScreen(), preferences);
}

TEST_F(PreferencesVCTest, SavesTheAddressesToTheFileAndTheKeyToTheStore)
{
    // As the app sets it at start for the content built with it.
    settings.setOverride(AppSettings::AssetBaseUrl, QStringLiteral("file:///built-in/content/"));
    // The surrounding spaces are trimmed before saving, as the stored value below shows.
    preferences->gatewayTF()->setText(QStringLiteral(" https://gw.example.org/config "));
    // Plain http passes here because the host is the loopback address, unlike the gateway address
    // refused in the previous test.
    preferences->chatServiceTF()->setText(QStringLiteral("http://127.0.0.1:11434/v1"));
    preferences->analyticsSwitch()->setChecked(false);
    preferences->serviceKeyTF()->setText(Key);
    preferences->saveBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return saved == 1; })) << preferences->statusLbl()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return host.presentedScreen() == nullptr; }));

    EXPECT_EQ(settings.value(AppSettings::ConfigUrl), u"https://gw.example.org/config");
    const AppSettings reread(settingsFile);
    EXPECT_EQ(reread.value(AppSettings::ConfigUrl), u"https://gw.example.org/config");
    EXPECT_EQ(reread.value(AppSettings::ChatServiceUrl), u"http://127.0.0.1:11434/v1");
    EXPECT_FALSE(reread.analyticsEnabled());
    EXPECT_EQ(reread.value(AppSettings::SupportEmail), u"help@example.org") << "other keys stay";
    // An override set in memory is not written out; the file gets only what the fields changed,
    // while the override still wins in memory.
    EXPECT_FALSE(settingsText().contains(u"assetBaseUrl")) << "an untouched field is not saved";
    EXPECT_EQ(settings.assetBaseUrl(), u"file:///built-in/content/");
    EXPECT_FALSE(settingsText().contains(Key));
    QFile stored(keyFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().trimmed(), Key.toUtf8());
}

TEST_F(PreferencesVCTest, TestConnectionSaysWhatWorkedAndWhatDidNot)
{
    test::LoopbackServer server;
    // The configuration names a text service. The chat endpoint streams an answer only for the
    // right bearer key and replies 401 otherwise.
    server.get("/config", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"chatApi": "https://gw.example.org/text", "max_tokens": "300"})",
                        "application/json");
    });
    server.post("/v1/chat/completions", [](const httplib::Request &req, httplib::Response &res) {
        if (req.get_header_value("Authorization") != "Bearer " + Key.toStdString()) {
            res.status = 401;
            res.set_content(R"({"error": "The service key is not accepted."})", "application/json");
            return;
        }
        res.set_content("data: {\"choices\":[{\"delta\":{\"content\":\"OK\"},\"finish_reason\":"
                        "\"stop\"}]}\n\ndata: [DONE]\n\n",
                        "text/event-stream");
    });
    ASSERT_TRUE(server.start());
    preferences->gatewayTF()->setText(server.url(QStringLiteral("/config")).toString());

    preferences->testBtn()->click();
    // The test button is disabled while the checks run, so waiting for it to be enabled again
    // waits for both checks, up to ten seconds.
    ASSERT_TRUE(waitUntil([&] { return preferences->testBtn()->isEnabled(); }, 10000));
    QString status = preferences->statusLbl()->text();
    EXPECT_TRUE(status.contains(u"✓ Configuration: read. Text service: https://gw.example.org/text"))
        << status.toStdString();
    EXPECT_TRUE(status.contains(u"✗ Chat service: no answer. No service key is set"))
        << status.toStdString();

    preferences->serviceKeyTF()->setText(Key);
    preferences->testBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return preferences->testBtn()->isEnabled(); }, 10000));
    status = preferences->statusLbl()->text();
    EXPECT_TRUE(status.contains(u"✓ Chat service: answered \"OK\".")) << status.toStdString();
    EXPECT_FALSE(status.contains(Key));
    EXPECT_EQ(saved, 0) << "a test saves nothing";
}
