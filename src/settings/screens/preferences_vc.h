#pragma once

#include "platform/screens/screen.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velloria {

class AiConnectionCheck;
class AppSettings;
class HttpClient;
class ServiceKeyStore;

// What the preferences read and write, and whom they tell once saved.
struct PreferencesServices {
    AppSettings &settings;
    ServiceKeyStore &keys;
    HttpClient &http;
    // Runs after a save, so the app can use the new addresses at once.
    std::function<void()> saved;
};

// The Preferences window: the gateway address (configUrl), the chat service address, the service
// key, the content server address and the usage-log switch. "Test connection" tries the values
// as typed; Save writes the addresses to the settings file and the key to the key store. The
// key is never shown: its field is empty, and left empty it keeps the stored key.
class PreferencesVC : public Screen {
    Q_OBJECT
public:
    explicit PreferencesVC(PreferencesServices services, QWidget *parent = nullptr);
    ~PreferencesVC() override;

    void viewDidLoad() override;

    QLineEdit *gatewayTF() const { return m_gatewayTF; }
    QLineEdit *chatServiceTF() const { return m_chatServiceTF; }
    QLineEdit *serviceKeyTF() const { return m_serviceKeyTF; }
    QLineEdit *contentServerTF() const { return m_contentServerTF; }
    QCheckBox *analyticsSwitch() const { return m_analyticsSwitch; }
    QPushButton *testBtn() const { return m_testBtn; }
    QPushButton *forgetKeyBtn() const { return m_forgetKeyBtn; }
    QPushButton *saveBtn() const { return m_saveBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QLabel *keyLbl() const { return m_keyLbl; }
    QLabel *statusLbl() const { return m_statusLbl; }

    void testConnectionPressed();
    void forgetKeyPressed();
    void saveBtnPressed();
    void cancelBtnPressed();

private:
    void showStoredKey();
    void setBusy(bool busy);
    void say(const QString &text, bool problem);
    // What is wrong with the typed values, one sentence each; empty when they can be saved.
    QStringList problems() const;
    void fill(QLineEdit *field, const QString &key);
    void saveKeyThenClose();

    PreferencesServices m_services;
    AiConnectionCheck *m_check;
    QLineEdit *m_gatewayTF;
    QLineEdit *m_chatServiceTF;
    QLineEdit *m_serviceKeyTF;
    QLineEdit *m_contentServerTF;
    QCheckBox *m_analyticsSwitch;
    QLabel *m_keyLbl;
    QLabel *m_statusLbl;
    QPushButton *m_testBtn;
    QPushButton *m_forgetKeyBtn;
    QPushButton *m_saveBtn;
    QPushButton *m_cancelBtn;
    QString m_storedKey;
    bool m_forgetKey = false;
};

} // namespace velloria
