/*
 * Builds the Preferences screen, fills its fields from the settings and the key store, and on Save
 * checks, writes and closes. Addresses come in through fill(); those the environment sets are
 * shown but locked. The key is read asynchronously and only described, never shown. Test
 * connection and Save both use the typed values. Save writes the changed settings first and the
 * key second, and closes only when both succeed. Every asynchronous answer goes through a
 * QPointer, so one that arrives after the screen is gone does nothing.
 */
#include "preferences_vc.h"

#include "ai/ai_connection_check.h"
#include "catalog/asset_base.h"
#include "platform/net/service_address.h"
#include "platform/screens/sheet_bar.h"
#include "platform/secrets/service_key_store.h"
#include "platform/system/app_settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velloria {

PreferencesVC::PreferencesVC(PreferencesServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_check(new AiConnectionCheck(m_services.http, this)),
      m_gatewayTF(new QLineEdit(this)),
      m_chatServiceTF(new QLineEdit(this)),
      m_serviceKeyTF(new QLineEdit(this)),
      m_contentServerTF(new QLineEdit(this)),
      m_analyticsSwitch(new QCheckBox(tr("Keep a local usage log"), this)),
      m_keyLbl(new QLabel(this)),
      m_statusLbl(new QLabel(this)),
      m_testBtn(new QPushButton(tr("Test connection"), this)),
      m_forgetKeyBtn(new QPushButton(tr("Forget key"), this)),
      m_saveBtn(new QPushButton(tr("Save"), this)),
      m_cancelBtn(new QPushButton(tr("Cancel"), this))
{
    QHBoxLayout *bar = sheetBar(tr("Preferences"), m_cancelBtn, m_saveBtn, this);

    m_gatewayTF->setPlaceholderText(QStringLiteral("https://gateway.example.org/config"));
    m_chatServiceTF->setPlaceholderText(tr("the /v1 beside the gateway"));
    // The key is masked while typed; left empty, it means keep the stored one (see
    // saveKeyThenClose).
    m_serviceKeyTF->setEchoMode(QLineEdit::Password);
    m_serviceKeyTF->setPlaceholderText(tr("leave empty to keep the stored key"));
    m_contentServerTF->setPlaceholderText(tr("the content built with the app"));
    for (QLabel *label : {m_keyLbl, m_statusLbl}) {
        label->setWordWrap(true);
        // Selectable so a person can copy an error message or the key's location.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(tr("Gateway address (configuration)"), m_gatewayTF);
    form->addRow(tr("Chat service address"), m_chatServiceTF);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_serviceKeyTF, 1);
    keyRow->addWidget(m_forgetKeyBtn);
    form->addRow(tr("Service key"), keyRow);
    form->addRow(m_keyLbl);
    form->addRow(tr("Content server address"), m_contentServerTF);
    auto *contentNote = new QLabel(tr("The Templates tab shows a new content server from the next "
                                      "start."),
                                   this);
    contentNote->setWordWrap(true);
    form->addRow(contentNote);
    form->addRow(m_analyticsSwitch);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(bar);
    layout->addLayout(form);
    layout->addWidget(m_testBtn, 0, Qt::AlignLeft);
    layout->addWidget(m_statusLbl);
    layout->addStretch(1);

    m_saveBtn->setDefault(true);
    connect(m_testBtn, &QPushButton::clicked, this, &PreferencesVC::testConnectionPressed);
    connect(m_forgetKeyBtn, &QPushButton::clicked, this, &PreferencesVC::forgetKeyPressed);
    connect(m_saveBtn, &QPushButton::clicked, this, &PreferencesVC::saveBtnPressed);
    connect(m_cancelBtn, &QPushButton::clicked, this, &PreferencesVC::cancelBtnPressed);
}

PreferencesVC::~PreferencesVC() = default;

void PreferencesVC::fill(QLineEdit *field, const QString &key)
{
    // A value the environment sets wins over the file, so editing it here would change nothing.
    if (AppSettings::isSetByEnvironment(key)) {
        // value() is the effective value, here the environment's, while the line below shows
        // storedValue(), the file's own text, which Save compares against.
        field->setText(m_services.settings.value(key));
        field->setEnabled(false);
        field->setToolTip(tr("Set by %1").arg(AppSettings::environmentName(key)));
        return;
    }
    field->setText(m_services.settings.storedValue(key));
}

void PreferencesVC::viewDidLoad()
{
    fill(m_gatewayTF, AppSettings::ConfigUrl);
    fill(m_chatServiceTF, AppSettings::ChatServiceUrl);
    fill(m_contentServerTF, AppSettings::AssetBaseUrl);
    m_analyticsSwitch->setChecked(m_services.settings.analyticsEnabled());
    // The switch still shows the effective state, but it cannot be changed while the environment
    // sets it.
    m_analyticsSwitch->setEnabled(!AppSettings::isSetByEnvironment(AppSettings::AnalyticsEnabled));
    showStoredKey();
}

void PreferencesVC::showStoredKey()
{
    m_keyLbl->setText(tr("Looking for the stored key…"));
    // The read answers later; self turns null if the screen is destroyed first, and the callback
    // then does nothing.
    const QPointer<PreferencesVC> self(this);
    m_services.keys.read(this, [self](Result<QString> key, ServiceKeyStore::Place place) {
        if (!self)
            return;
        // A failed read leaves no stored key, so Test connection then sends none unless one is
        // typed.
        self->m_storedKey = key ? *key : QString();
        if (!key)
            self->m_keyLbl->setText(key.error().message);
        else if (place == ServiceKeyStore::Place::Nowhere)
            self->m_keyLbl->setText(tr("No service key is stored."));
        else
            self->m_keyLbl->setText(
                tr("A service key is kept in %1.").arg(ServiceKeyStore::placeName(place)));
        // Only a key in the Secret Service or in the file can be forgotten; a failed read still
        // follows the place it reports.
        self->m_forgetKeyBtn->setEnabled(place == ServiceKeyStore::Place::SecretService
                                         || place == ServiceKeyStore::Place::File);
    });
}

void PreferencesVC::setBusy(bool busy)
{
    // Cancel and Forget key stay usable while a test or a key write runs.
    for (QWidget *control : {static_cast<QWidget *>(m_testBtn), static_cast<QWidget *>(m_saveBtn)})
        control->setEnabled(!busy);
}

void PreferencesVC::say(const QString &text, bool problem)
{
    // The empty style sheet takes the red away again for ordinary messages.
    m_statusLbl->setStyleSheet(problem ? QStringLiteral("color: #b00020;") : QString());
    m_statusLbl->setText(text);
}

QStringList PreferencesVC::problems() const
{
    QStringList found;
    // An empty address leaves its setting unset, which is always allowed.
    const auto checkAddress = [&found](const QLineEdit *field, const auto &validate) {
        const QString text = field->text().trimmed();
        if (text.isEmpty())
            return;
        if (const Result<QUrl> url = validate(text); !url)
            found << url.error().message;
    };
    checkAddress(m_gatewayTF, [](const QString &text) {
        return ServiceAddress::validate(text, AppSettings::ConfigUrl);
    });
    checkAddress(m_chatServiceTF, [](const QString &text) {
        return ServiceAddress::validate(text, AppSettings::ChatServiceUrl);
    });
    checkAddress(m_contentServerTF, &AssetBase::validate);
    // The key is checked only when one is typed, and untrimmed, which is how it is saved.
    if (!m_serviceKeyTF->text().isEmpty()) {
        if (const std::optional<Error> bad = ServiceKeyStore::validate(m_serviceKeyTF->text()))
            found << bad->message;
    }
    return found;
}

void PreferencesVC::testConnectionPressed()
{
    const QString typedKey = m_serviceKeyTF->text();
    // The typed key comes first; with none typed, a pending Forget key means no key, and otherwise
    // the stored one is used. With "abc" typed, the test uses "abc" even when a key is stored.
    const QString key = !typedKey.isEmpty() ? typedKey : m_forgetKey ? QString() : m_storedKey;
    setBusy(true);
    say(tr("Testing the connection…"), false);
    const QPointer<PreferencesVC> self(this);
    // The addresses are tried as typed and trimmed, without being saved.
    m_check->run(m_gatewayTF->text().trimmed(), m_chatServiceTF->text().trimmed(), key,
                 [self](const AiConnectionReport &report) {
                     if (!self)
                         return;
                     self->setBusy(false);
                     const auto mark = [](bool ok) {
                         return ok ? QStringLiteral("✓ ") : QStringLiteral("✗ ");
                     };
                     // Two lines, config then chat, each marked; the text is red if either check
                     // failed.
                     self->say(mark(report.configOk) + report.config + u'\n'
                                   + mark(report.chatOk) + report.chat,
                               !(report.configOk && report.chatOk));
                 });
}

void PreferencesVC::forgetKeyPressed()
{
    // Nothing is deleted yet: the flag makes Save write the now empty field, and Cancel drops it.
    m_forgetKey = true;
    m_serviceKeyTF->clear();
    m_keyLbl->setText(tr("The stored key will be forgotten when you save."));
    m_forgetKeyBtn->setEnabled(false);
}

void PreferencesVC::saveBtnPressed()
{
    const QStringList found = problems();
    // Any invalid value stops the whole save, and nothing is written.
    if (!found.isEmpty())
        return say(found.join(u'\n'), true);
    // Only what the person changed: an untouched field must not replace a value the app set for
    // this run (the built-in content's address) with the empty text it shows.
    QHash<QString, QString> values;
    const auto take = [&](const QString &key, const QString &value, const QString &shown) {
        // Keys the environment sets are never written. Any other key is written only when its
        // trimmed text differs from the file's stored text, so clearing a stored address writes an
        // empty value.
        if (!AppSettings::isSetByEnvironment(key) && value != shown)
            values.insert(key, value);
    };
    const AppSettings &settings = m_services.settings;
    take(AppSettings::ConfigUrl, m_gatewayTF->text().trimmed(),
         settings.storedValue(AppSettings::ConfigUrl));
    take(AppSettings::ChatServiceUrl, m_chatServiceTF->text().trimmed(),
         settings.storedValue(AppSettings::ChatServiceUrl));
    take(AppSettings::AssetBaseUrl, m_contentServerTF->text().trimmed(),
         settings.storedValue(AppSettings::AssetBaseUrl));
    const bool analytics = m_analyticsSwitch->isChecked();
    // Compared with the effective state; the empty shown text then makes take() always keep it.
    if (analytics != settings.analyticsEnabled())
        take(AppSettings::AnalyticsEnabled,
             analytics ? QStringLiteral("true") : QStringLiteral("false"), QString());
    if (!values.isEmpty()) {
        // Settings go first: if they fail, the key is not written and the screen stays open with
        // the error.
        if (const std::optional<Error> error = m_services.settings.save(values))
            return say(error->message, true);
    }
    saveKeyThenClose();
}

void PreferencesVC::saveKeyThenClose()
{
    const QString typedKey = m_serviceKeyTF->text();
    const auto close = [this] {
        if (m_services.saved)
            m_services.saved();
        dismiss(true);
    };
    // No typed key and no forget request leave nothing for the key store, so the screen closes at
    // once.
    if (typedKey.isEmpty() && !m_forgetKey)
        return close();
    setBusy(true);
    say(tr("Saving the key…"), false);
    const QPointer<PreferencesVC> self(this);
    // When forgetting, typedKey is the empty text that Forget key left in the field.
    m_services.keys.write(typedKey, this,
                          [self, close](std::optional<Error> error, ServiceKeyStore::Place) {
                              if (!self)
                                  return;
                              self->setBusy(false);
                              // On failure the screen stays open, and the typed key is kept for
                              // another try.
                              if (error)
                                  return self->say(error->message, true);
                              self->m_serviceKeyTF->clear();
                              // close() runs only after the self check, so the this it captured
                              // still exists here.
                              close();
                          });
}

void PreferencesVC::cancelBtnPressed()
{
    // Leaves without writing anything, a pending Forget key included.
    dismiss(true);
}

} // namespace velloria
