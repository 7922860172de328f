#pragma once

#include "platform/services/file_chooser.h"

#include <QPointer>
#include <QWidget>

namespace velloria::test {

// Remembers the chooser a screen opened, with what it proposed; choose() plays the person
// picking a path in it.
class RecordingFileChooser : public FileChooser {
public:
    enum class Kind { None, Open, Save, Folder };

    void openFile(QWidget *over, const QString &title, const QString &folder,
                  const QString &nameFilter, Chosen chosen) override
    {
        remember(Kind::Open, over, title, folder, nameFilter, std::move(chosen));
    }
    void saveFile(QWidget *over, const QString &title, const QString &suggestedPath,
                  const QString &nameFilter, Chosen chosen) override
    {
        remember(Kind::Save, over, title, suggestedPath, nameFilter, std::move(chosen));
    }
    void chooseFolder(QWidget *over, const QString &title, const QString &folder,
                      Chosen chosen) override
    {
        remember(Kind::Folder, over, title, folder, {}, std::move(chosen));
    }

    // False when no chooser is open.
    bool choose(const QString &path)
    {
        Chosen chosen = std::move(m_chosen);
        m_chosen = {};
        kind = Kind::None;
        if (!chosen || !m_over)
            return false;
        chosen(path);
        return true;
    }

    Kind kind = Kind::None;
    QString title;
    QString proposed; // the folder or the suggested path
    QString nameFilter;

private:
    void remember(Kind k, QWidget *over, const QString &t, const QString &p, const QString &f,
                  Chosen chosen)
    {
        kind = k;
        m_over = over;
        title = t;
        proposed = p;
        nameFilter = f;
        m_chosen = std::move(chosen);
    }

    QPointer<QWidget> m_over;
    Chosen m_chosen;
};

} // namespace velloria::test
