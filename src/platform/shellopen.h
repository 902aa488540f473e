#pragma once
// Opening what an alarm names: a program is started directly with its
// arguments split (never through a shell); a document or URL goes to the
// desktop's opener.

#include "servicecontrol.h"

#include <QString>

namespace tikvane {

// Show codes of the window a started program should open with; honoured
// where the platform lets a starter choose (not on X11 or Wayland).
enum ShowCode : int { swShowNormal = 1, swShowMinimized = 2, swShowMaximized = 3 };

class IShellOpener {
public:
    virtual ~IShellOpener() = default;
    virtual void open(const QString &file, const QString &parameters, const QString &workingFolder,
                      int showCode) = 0;
};

class DesktopShellOpener final : public IShellOpener {
public:
    explicit DesktopShellOpener(IProgramLauncher &launcher) : m_launcher(launcher) {}
    void open(const QString &file, const QString &parameters, const QString &workingFolder,
              int showCode) override;

private:
    IProgramLauncher &m_launcher;
};

// Unmutes the default output of the sound server; silent when there is
// no server or no way to reach it.
void UnmuteDefaultSpeakers();

} // namespace tikvane
