#pragma once

#include <QHash>
#include <QtGlobal>
#include <QString>

#include <functional>

namespace velloria {

class Screen;

// A named set of screen factories, looked up by identifier ("EditorVC"). Screens made here know
// their storyboard (not owned: the storyboard must outlive them, as the app's "Main" does).
class Storyboard {
public:
    using Factory = std::function<Screen *()>;

    explicit Storyboard(const QString &name) : m_name(name) {}
    Q_DISABLE_COPY_MOVE(Storyboard)

    QString name() const { return m_name; }
    void registerScreen(const QString &identifier, Factory factory);
    bool contains(const QString &identifier) const { return m_factories.contains(identifier); }

    // A new screen, owned by the caller; nullptr (with a warning) for an unknown identifier.
    Screen *instantiate(const QString &identifier) const;
    // Instantiates `identifier` and presents it modally, animated, over `over` unless `over`
    // already presents a screen: the sheets the app opens from anywhere, such as Preferences.
    void presentModally(const QString &identifier, Screen *over) const;

private:
    QString m_name;
    QHash<QString, Factory> m_factories;
};

} // namespace velloria
