/*
 * Parses the command line, then runs one alarm or sync command, either on the store directly or
 * over the session bus. Which road it takes depends on whether this process can take the data
 * folder's instance lock. Perform dispatches the verb to an AlarmCalls, Finish completes changing
 * verbs, and Report prints the result and picks the exit code. The calls object is dropped before
 * the lock is released.
 */
#include "commandline.h"

#include "alarmcalls.h"
#include "alarmcommand.h"
#include "app/entry.h"
#include "common/clock.h"
#include "platform/instancelock.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tikvane {

namespace {

using Verb = RemoteCommand::Verb;

void say(FILE *stream, const QString &text) {
    // Text goes out in the local 8-bit encoding with no newline added; callers supply their own.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Prints the reason, a blank line and the usage text, then exits with 2.
int badArguments(const QString &why) {
    say(stderr, QStringLiteral("tikvane: %1\n\n").arg(why));
    say(stderr, RemoteUsage());
    return kExitBadArguments;
}

int failed(const QString &why) {
    say(stderr, QStringLiteral("tikvane: %1\n").arg(why));
    return kExitFailed;
}

// A line per alarm: id, type, on/off, next time, message.
QString ListText(const QList<QVariantMap> &alarms) {
    // Columns line up by padding the type to 7 characters and the next time to 25, with "-" when
    // there is none; simplified() collapses the message's whitespace, newlines included, so each
    // alarm stays on one line.
    QString text;
    for (const QVariantMap &a : alarms) {
        const QString next = a.value(QStringLiteral("next")).toString();
        text += QStringLiteral("%1  %2  %3  %4  %5\n")
                    .arg(a.value(QStringLiteral("id")).toString(),
                         a.value(QStringLiteral("type")).toString().leftJustified(7),
                         a.value(QStringLiteral("enabled")).toBool() ? QStringLiteral("on ") : QStringLiteral("off"),
                         next.isEmpty() ? QStringLiteral("-").leftJustified(25) : next.leftJustified(25),
                         a.value(QStringLiteral("message")).toString().simplified());
    }
    return text;
}

RemoteReply Perform(const RemoteCommand &c, AlarmCalls &calls) {
    switch (c.verb) {
    // List returns raw JSON bytes or a list of maps depending on --json; Report must read the
    // value the same way.
    case Verb::List: return c.json ? calls.ListJson() : calls.List();
    case Verb::Add: return calls.Add(c.fields);
    case Verb::Remove: return calls.Remove(c.id);
    case Verb::On: return calls.SetEnabled(c.id, true);
    case Verb::Off: return calls.SetEnabled(c.id, false);
    case Verb::Snooze: return calls.Snooze(c.id, c.minutes);
    case Verb::Dismiss: return calls.Dismiss(c.id);
    case Verb::Sync: return calls.Sync();
    // Help is answered before any calls exist, so here it is only a no-op success.
    case Verb::Help: break;
    }
    return RemoteReply::Done();
}

int Report(const RemoteCommand &c, const RemoteReply &reply) {
    // InvalidArgument exits 2 with the usage text and any other error exits 1; on success only
    // List and Add print anything.
    if (reply.error == RemoteError::InvalidArgument)
        return badArguments(reply.message);
    if (!reply.ok())
        return failed(reply.message);
    if (c.verb == Verb::List && c.json) {
        const QByteArray json = reply.value.toByteArray();
        // Written as bytes, not through say(), so the UTF-8 JSON skips the local encoding.
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    } else if (c.verb == Verb::List) {
        say(stdout, ListText(reply.value.value<QList<QVariantMap>>()));
    }
    if (c.verb == Verb::Add)
        say(stdout, reply.value.toString() + QLatin1Char('\n'));
    // A stdout that cannot be flushed turns a finished command into exit 1.
    return std::fflush(stdout) == 0 ? kExitDone : kExitFailed;
}

} // namespace

int RunRemoteCommand(const QStringList &arguments, const ProgramPaths &paths, const RemoteCommandHooks &hooks) {
    const ParsedCommand parsed = ParseRemoteCommand(arguments.mid(1), QDir::currentPath());
    if (!parsed.error.isEmpty())
        return badArguments(parsed.error);
    const RemoteCommand &c = parsed.command;
    if (c.verb == Verb::Help) {
        say(stdout, RemoteUsage());
        return kExitDone;
    }
    // Add's fields are checked before the lock, so bad input exits 2 without touching the store or
    // the bus.
    if (c.verb == Verb::Add) {
        const FieldsEnvironment env{SystemClock::instance().now(), paths.PathSounds,
                                    [](const QString &path) { return QFileInfo(path).isFile(); }};
        if (const RemoteReply checked = CheckNewAlarm(c.fields, env); !checked.ok())
            return badArguments(InOptionWords(checked.message));
    }

    EnsureDataFolder(paths);
    // A refusal for the data folder ends the command with exit 1 before any lock is tried.
    if (const QString refusal = DataFolderRefusal(paths, QLatin1String(kInstanceLockName)); !refusal.isEmpty())
        return failed(refusal);
    // Holding the lock keeps a copy from starting while the store is
    // changed here; a lock held elsewhere is the running copy.
    InstanceLock lock{paths.DataFolder, QLatin1String(kInstanceLockName)};
    std::unique_ptr<AlarmCalls> calls;
    // Acquired means no copy runs, so the store file is opened here; HeldElsewhere sends the calls
    // over the session bus; Unavailable leaves neither road.
    switch (lock.acquire()) {
    case InstanceLock::Result::Acquired:
        calls = StoreAlarmCalls(paths.FileNameAlarms, paths.PathSounds, hooks.offlineSync);
        break;
    case InstanceLock::Result::HeldElsewhere: calls = BusAlarmCalls(QDBusConnection::sessionBus()); break;
    case InstanceLock::Result::Unavailable:
        return failed(QStringLiteral("the data folder %1 cannot be locked.").arg(QDir::toNativeSeparators(paths.DataFolder)));
    }
    RemoteReply reply = Perform(c, *calls);
    // List changes nothing and skips Finish; a failing Finish replaces the success reply, so a
    // change is not reported done unless it was written.
    if (reply.ok() && c.verb != Verb::List)
        if (RemoteReply written = calls->Finish(); !written.ok())
            reply = written;
    const int code = Report(c, reply);
    // The calls object is dropped while the lock is still held, so the store is closed before
    // another copy may start.
    calls.reset();
    lock.release();
    return code;
}

} // namespace tikvane
