#pragma once

#include "ai/categories.h"
#include "platform/screens/screen.h"

#include <QList>

class QLineEdit;
class QPushButton;

namespace velloria {

class AlertPresenter;
class CategoryGridView;

// The wish screen: eight occasions, two to a row, the picked one bordered in green, and one field
// for whom the wish is for. Generate composes the occasion's instruction and presents the answer
// screen.
class AiWishAssistantVC : public Screen {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 150;
    static constexpr int CornerRadius = 5;
    static inline const QColor UnselectedBorder = QColor(Qt::white);

    // `alerts` must outlive the screen.
    explicit AiWishAssistantVC(AlertPresenter &alerts, QWidget *parent = nullptr);

    void viewDidLoad() override;

    const QList<Categories> &categoriesData() const { return m_categoriesData; }
    int selectedIndex() const { return m_selectedIndex; }
    CategoryGridView *collectionView() const { return m_collectionView; }
    QLineEdit *promptTV() const { return m_promptTV; }
    QPushButton *generatebtn() const { return m_generatebtn; }

    void didSelectItem(int row);
    void generateResponseBtnPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData();

    AlertPresenter &m_alerts;
    QList<Categories> m_categoriesData;
    int m_selectedIndex = 0;
    CategoryGridView *m_collectionView;
    QLineEdit *m_promptTV;
    QPushButton *m_generatebtn;
};

} // namespace velloria
