#pragma once
// Lets a program this one starts come to the front although the user did
// not just click anything (an alarm's action): the window manager learns
// of the launch before the program's window maps. On X11 this is a startup
// notification: an id carrying the X server's present time, announced on
// the root window and handed to the program in DESKTOP_STARTUP_ID.
// (Wayland's activation tokens are not handed out to programs by this Qt.)

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace tikvane {

// "tikvane-PID-HOST-NAME-SERIAL_TIMESTAMP": the part after "_TIME" is the
// moment the window manager compares with other windows' user time.
QByteArray StartupNotificationId(qint64 pid, const QByteArray &host, const QString &programName, int serial,
                                 quint32 serverTime);
// The "new:" message of the startup-notification protocol.
QByteArray StartupNewMessage(const QByteArray &id, const QString &programName, int screen);
// The message as client messages carry it: pieces of 20 bytes, the text
// ending in a NUL and the last piece padded with NULs.
QList<QByteArray> StartupMessagePieces(const QByteArray &message);

// The environment a started program gets: ours, without the startup id or
// activation token we were started with (they are spent), plus a fresh
// startup id announced to the window manager where there is one.
QProcessEnvironment LaunchEnvironment(const QString &programName);

} // namespace tikvane
