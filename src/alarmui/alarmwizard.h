#pragma once
// The alarm wizard: 34 ready-made reminders in collapsible categories.
// Clicking one opens the editor on a new alarm already set up for it; the
// wizard stays open and stores nothing itself.

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tikvane {

class TfrmAlarmDialog;

class TfrmAlarmWizard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 707;
    static constexpr int kClientHeight = 422;

    explicit TfrmAlarmWizard(TfrmAlarmDialog &editor, QWidget *parent = nullptr);

    // Not modal; the categories keep their state between showings.
    void showWizard();
    // Applies the preset of a button; codes without a row do nothing.
    void CategoryButtonsButtonClicked(QTreeWidgetItem *button);
    // The preset button of a code (tests, screenshots).
    QTreeWidgetItem *button(int code) const;

    QLabel *lbWizardInfo1 = nullptr;
    QLabel *lbWizardInfo2 = nullptr;
    QLabel *lbWizardInfo3 = nullptr;
    QTreeWidget *CategoryButtons = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCategories();
    void itemClicked(QTreeWidgetItem *item);

    TfrmAlarmDialog &m_editor;
    bool m_placed = false;
};

} // namespace tikvane
