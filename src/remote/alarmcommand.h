#pragma once
// `tikvane alarm ...` and `tikvane sync` read from the command line into
// one request, every argument checked; nothing is reached yet.
//
//   ParsedCommand p = ParseRemoteCommand({"alarm", "off", "1234"});
//   if (!p.error.isEmpty()) ... exit 2 with p.error and RemoteUsage()

#include <QStringList>
#include <QVariantMap>

namespace tikvane {

struct RemoteCommand {
    enum class Verb { List, Add, Remove, On, Off, Snooze, Dismiss, Sync, Help };
    Verb verb = Verb::Help;
    bool json = false;
    QString id;
    uint minutes = 0;
    QVariantMap fields;   // for Add, named as on the bus
};

struct ParsedCommand {
    RemoteCommand command;
    QString error;   // a bad argument: why
};

// True when the first argument after the program asks for these commands.
bool IsRemoteCommand(const QStringList &arguments);

// `arguments` without the program's name, beginning with "alarm" or "sync".
// A relative sound or file path is made absolute against `workingFolder`.
ParsedCommand ParseRemoteCommand(const QStringList &arguments, const QString &workingFolder);

// A refusal that names alarm fields, worded with the options that set them.
QString InOptionWords(const QString &fieldMessage);

// The commands and their options, for --help and after a bad argument.
QString RemoteUsage();

} // namespace tikvane
