#pragma once
// The plain tray icon that stands in when the skinned clock cannot run:
// the program's logo with the tray menu on its right button; its left
// button always shows the main window, its middle button opens the
// quick-reminder menu.

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace tikvane {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QMenu *pmTrayMenu, QObject *parent = nullptr);
    ~TrayIcon() override;

    void show();
    void hide();
    bool isVisible() const;

    std::function<void()> TrayIconClick;
    std::function<void()> middleClick;

private:
    QMenu *m_menu;
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace tikvane
