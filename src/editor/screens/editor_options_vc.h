#pragma once

#include "editor/screens/editor_options.h"
#include "platform/screens/screen.h"

#include <QPointer>

namespace velloria {

class EditorOptionsDelegate;
class OptionsCollectionView;

// The editor's options bar: big buttons that add a text, add a photo from the album, and open the
// background options. A tap does nothing once the delegate is gone.
class EditorOptionsVC : public Screen {
    Q_OBJECT
public:
    explicit EditorOptionsVC(QWidget *parent = nullptr);

    // `owner` is the object the delegate is part of, watched so a tap never reaches a dead one.
    void setDelegate(EditorOptionsDelegate *delegate, QObject *owner);

    OptionsCollectionView *optionsCV() const { return m_optionsCV; }
    const QList<EditorOptions> &optionsModel() const { return m_optionsModel; }

    void viewDidLoad() override;

private:
    EditorOptionsDelegate *delegate() const;

    OptionsCollectionView *m_optionsCV;
    QList<EditorOptions> m_optionsModel;
    EditorOptionsDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
};

} // namespace velloria
