/*
 * Exports the alarm store as a byte-for-byte copy or as an iCalendar file, and imports either kind
 * of file back. An INI import flushes the alarm service and reads the store into an IniFile.
 * PlanImport then sorts the source's sections against that store, merges them in memory and lists
 * what the merged alarms will do. Only after dialogs.confirmImport agrees is the store written and
 * the service reloaded. A calendar import goes through PlanCalendarImport, which matches records
 * by UID, and then through the service's EditAlarm and AddAlarm. Every prompt goes through the
 * replaceable Dialogs callbacks, which DesktopDialogs fills with Qt dialogs.
 */
#include "alarmtransfer.h"

#include "alarms/alarmsection.h"
#include "app/appcore.h"
#include "app/countedtexts.h"
#include "app/runtimestrings.h"
#include "common/atomicfile.h"
#include "common/inifile.h"
#include "common/regularfile.h"
#include "sync/alarmcalendar.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

namespace tikvane {

namespace {

// At most this many actions are described in the question; ImportQuestion sums up the rest with
// ImportMoreText.
constexpr int kListedActions = 10;
// A message longer than this many characters is cut to this length and gets "..." appended.
constexpr int kShownMessage = 40;

// Section names are compared in lower case, so two names that differ only in case count as one
// section.
QByteArray lower(const QByteArray &name) { return name.toLower(); }

// Section names once each, in file order, as a reader finds them.
QList<QByteArray> UniqueSections(const IniFile &file) {
    QList<QByteArray> names;
    QSet<QByteArray> seen;
    for (const QByteArray &name : file.sectionNames())
        if (!seen.contains(lower(name))) {
            seen.insert(lower(name));
            names << name;
        }
    return names;
}

// True when merging the section would change a value of the target.
bool MergeChanges(const IniFile &target, const IniFile &source, const QByteArray &section) {
    const IniFile::SectionReader stored = target.section(section);
    bool changes = false;
    // Only keys of the source are checked, so a key that exists only in the target never counts.
    // Once one difference is found, the flag stops further lookups, but the iteration itself still
    // runs to the end.
    source.section(section).forEachFirstValue([&](QByteArrayView key, QByteArrayView value) {
        if (!changes) {
            const std::optional<QByteArray> old = stored.value(key);
            // A key the target lacks counts as a change, as does a value that differs byte for
            // byte.
            changes = !old || QByteArrayView(*old) != value;
        }
    });
    return changes;
}

// Waking the computer changes its power state as a power action does: a
// planted alarm could wake a laptop in its bag.
std::optional<ImportPlan::Action> ActionOf(const TAlarmRecord &r) {
    ImportPlan::Action action;
    action.id = r.id;
    // Cuts at the first CR and then at the first LF, so "Buy\r\nmilk" and "Buy\nmilk" both become
    // "Buy".
    action.message = r.MessageAlarm.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    // A program is reported only when actions are on, opening a file is on and the file name is
    // not blank. The parameters follow after a space, and the trim removes that space when they
    // are empty.
    if (r.isActions && r.isOpenFile && !r.FileForOpen.trimmed().isEmpty())
        action.program = (r.FileForOpen + QLatin1Char(' ') + r.FileParam).trimmed();
    if (r.isActions && r.isShutdown && r.ShutdownAction != 0)
        action.powerAction = r.ShutdownAction;
    action.wakesComputer = r.isWakeUp;
    // Alarms that only show a message give no action, so they stay out of the question's list.
    if (action.program.isEmpty() && action.powerAction == 0 && !action.wakesComputer)
        return std::nullopt;
    return action;
}

QString PowerActionName(int code) {
    static constexpr const char *kNames[] = {lng_Action_Shutdown, lng_Action_Restart, lng_Action_Standby,
                                            lng_Action_Hibernate, lng_Action_Logoff, lng_Action_Monitor_Off};
    // Codes 1 to 6 index the table from 0: 1 gives the shutdown text and 6 the monitor-off text.
    // Any other code is shown as its number, so 9 becomes "9".
    if (code >= 1 && code <= 6)
        return RuntimeStrings::text(kNames[code - 1]);
    return QString::number(code);
}

QString Described(const ImportPlan::Action &a) {
    // A 45-character message shows its first 40 characters plus "..."; a message of exactly 40
    // characters is shown whole.
    QString message = a.message.size() > kShownMessage ? a.message.left(kShownMessage) + QStringLiteral("...") : a.message;
    QStringList what;
    if (!a.program.isEmpty())
        what << RuntimeStrings::text(lng_Import_Opens).arg(a.program);
    if (a.powerAction != 0)
        what << PowerActionName(a.powerAction);
    if (a.wakesComputer)
        what << RuntimeStrings::text(lng_Import_Wakes);
    // For a message "Pills" with a program and waking, this gives a bullet, then "Pills" in
    // quotes, a colon, the opens text and the wakes text joined by a comma.
    return QStringLiteral("\u2022 \"%1\": %2").arg(message, what.join(QStringLiteral(", ")));
}

QString FileProblem(const char *key, const QString &path) {
    // The language text, a newline, then the path with the platform's separators.
    return RuntimeStrings::text(key) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

} // namespace

void MergeAlarmFile(IniFile &target, const IniFile &source) {
    // Iterating the de-duplicated names means each distinct section is merged exactly once.
    for (const QByteArray &section : UniqueSections(source))
        target.mergeSection(section, source.section(section));
}

ImportPlan PlanImport(IniFile &store, const IniFile &source) {
    ImportPlan plan;
    QList<QByteArray> alarms;
    // The sorting must happen before MergeAlarmFile: after the merge every section would already
    // exist in the store and would read as unchanged.
    for (const QByteArray &section : UniqueSections(source)) {
        // Non-alarm sections are only counted here; the merge below still copies them into the
        // store.
        if (!IsAlarmSectionName(section)) {
            ++plan.otherSections;
            continue;
        }
        alarms << section;
        const QString id = QString::fromUtf8(section);
        // Absent from the store: added. Present with any differing value: replaced. Otherwise:
        // unchanged.
        if (!store.section(section).exists())
            plan.added << id;
        else if (MergeChanges(store, source, section))
            plan.replaced << id;
        else
            plan.unchanged << id;
    }
    // The merge happens in the caller's IniFile only. Nothing reaches disk until the caller
    // flushes it.
    MergeAlarmFile(store, source);
    // What the merged alarms will do, not what the file alone says. Every
    // value the merge writes reads back as it was merged, so this is what
    // the reload after the import finds.
    for (const QByteArray &section : alarms)
        if (const auto action = ActionOf(ReadAlarmSection(store, section)))
            plan.actions << *action;
    return plan;
}

bool IsCalendarFile(const QString &path, QByteArrayView head) {
    // The name check is case-insensitive and ignores the content, so "list.ICS" is taken as a
    // calendar even when it is empty.
    if (path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive))
        return true;
    QByteArrayView text = head;
    // When the head starts with this three-byte prefix, the prefix is skipped before leading
    // whitespace is trimmed and the first line is matched.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith("BEGIN:VCALENDAR");
}

ImportPlan PlanCalendarImport(const QList<TAlarmRecord> &existing, const QList<TAlarmRecord> &incoming,
                              QList<TAlarmRecord> &toAdd, QList<TAlarmRecord> &toEdit) {
    ImportPlan plan;
    // Maps each UID to its existing record. A null entry marks a UID that an earlier incoming
    // record has already added.
    QHash<QString, const TAlarmRecord *> byUid;
    QSet<QString> usedIds;
    for (const TAlarmRecord &r : existing) {
        // Existing records without a UID cannot be matched and are not entered.
        if (!r.UID.isEmpty())
            byUid.insert(r.UID, &r);
        // Every existing identifier is reserved, with or without a UID, so an added record never
        // takes one.
        usedIds.insert(r.id);
    }
    for (TAlarmRecord r : incoming) {
        if (byUid.contains(r.UID) && !byUid.value(r.UID))
            continue;   // the file names it twice: the first is taken
        if (const TAlarmRecord *old = byUid.value(r.UID)) {
            r.id = old->id;
            TAlarmRecord comparable = *old;
            // The incoming DateTimeReal is copied into the comparison, so a record that differs
            // only in that field counts as unchanged.
            comparable.DateTimeReal = r.DateTimeReal;
            if (AlarmSectionValues(comparable) == AlarmSectionValues(r)) {
                plan.unchanged << r.id;
                continue;
            }
            plan.replaced << r.id;
            toEdit << r;
        } else {
            // The file's identifier is kept only when it is a valid alarm section name that
            // neither the store nor an earlier added record uses. Otherwise the record is added
            // without one.
            if (!IsAlarmSectionName(r.id.toUtf8()) || usedIds.contains(r.id))
                r.id.clear();   // drawn when it is added
            else
                usedIds.insert(r.id);
            // A record without an identifier is listed in the plan under its UID.
            plan.added << (r.id.isEmpty() ? r.UID : r.id);
            byUid.insert(r.UID, nullptr);
            toAdd << r;
        }
        // Actions are taken from the incoming record, so edits are listed as well as additions.
        if (const auto action = ActionOf(r))
            plan.actions << *action;
    }
    return plan;
}

QString ImportQuestion(const ImportPlan &plan) {
    QStringList lines;
    // A non-empty intro is followed by a blank line before the counts.
    if (!plan.intro.isEmpty())
        lines << plan.intro << QString();
    lines << RuntimeStrings::text(lng_Import_New).arg(plan.added.size());
    lines << RuntimeStrings::text(lng_Import_Changed).arg(plan.replaced.size());
    if (!plan.actions.isEmpty()) {
        lines << QString() << RuntimeStrings::text(lng_Import_Actions);
        // With 12 actions, the first 10 are described and ImportMoreText(2) closes the list.
        // Unchanged alarms and other sections are not mentioned in the question.
        for (int i = 0; i < plan.actions.size() && i < kListedActions; ++i)
            lines << Described(plan.actions[i]);
        if (plan.actions.size() > kListedActions)
            lines << ImportMoreText(plan.actions.size() - kListedActions);
    }
    lines << QString() << RuntimeStrings::text(lng_Import_Question);
    return lines.join(QLatin1Char('\n'));
}

AlarmTransfer::AlarmTransfer(AppCore &core, QObject *parent)
    : QObject(parent), dialogs(DesktopDialogs()), m_core(core) {}

void AlarmTransfer::pmiExportAlarmsClick(QWidget *parent) {
    // Changes still waiting in memory (a failed save) go out first.
    m_core.alarms().FlushStore();
    const QString store = m_core.paths.FileNameAlarms;
    if (!QFileInfo::exists(store)) {
        // Fixed texts, not language texts.
        dialogs.information(parent, QStringLiteral("Error"), QStringLiteral("File with alarms not found."));
        return;
    }
    // A copy of the store as it is, byte for byte; nothing but a regular
    // file is read (a FIFO would wait for ever).
    const RegularFileRead read = ReadRegularFile(store, IniFile::kMaxFileBytes);
    if (read.status != RegularFileRead::Read) {
        dialogs.error(parent, FileProblem(lng_File_Not_Read, store));
        return;
    }
    const QByteArray &bytes = read.data;
    const QString target = dialogs.saveFileName(parent, QLatin1String(kExportFileName));
    if (target.isEmpty())
        return;
    // An empty head means only the file name decides. A name ending in .ics replaces the byte copy
    // with a calendar export, and the bytes read above go unused.
    if (IsCalendarFile(target, {})) {
        exportCalendar(parent, target);
        return;
    }
    // Written atomically, so a failed write does not leave a half-written target behind.
    if (!WriteFileAtomically(target, bytes))
        dialogs.error(parent, FileProblem(lng_File_Not_Written, target));
}

void AlarmTransfer::pmiImportAlarmsClick(QWidget *parent) {
    const QString path = dialogs.openFileName(parent);
    // A cancelled dialog or a path that is no file ends without any message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    ImportFile(parent, path, QString());
}

void AlarmTransfer::OfferRescuedAlarms(QWidget *parent, const QStringList &files) {
    for (const QString &file : files) {
        const QString intro = RuntimeStrings::text(lng_Import_Unsaved).arg(QDir::toNativeSeparators(file));
        // The rescued file is deleted only when ImportFile returns true.
        if (ImportFile(parent, file, intro))
            QFile::remove(file);
    }
}

bool AlarmTransfer::ImportFile(QWidget *parent, const QString &path, const QString &intro) {
    // The whole file, up to the size limit, is read once. Only its first 64 bytes decide whether
    // it is a calendar, but the calendar reader receives all of it. When the read fails, the INI
    // path below reports the error.
    const RegularFileRead head = ReadRegularFile(path, IniFile::kMaxFileBytes);
    if (head.status == RegularFileRead::Read && IsCalendarFile(path, head.data.left(64))) {
        importCalendar(parent, path, head.data);
        return true;
    }
    IniFile source(path);
    if (!source.refresh()) {
        dialogs.error(parent, FileProblem(lng_File_Not_Read, path) + QLatin1Char('\n') + source.errorString());
        return false;
    }
    const QString storePath = m_core.paths.FileNameAlarms;
    // The reload below reads the file: what waits in memory goes there first.
    if (!m_core.alarms().FlushStore()) {
        dialogs.error(parent, FileProblem(lng_File_Not_Written, storePath));
        return false;
    }
    IniFile store(storePath);
    if (!store.refresh()) {
        dialogs.error(parent, FileProblem(lng_File_Not_Read, storePath));
        return false;
    }
    // The plan is made against the store's in-memory copy, which PlanImport has already merged
    // into.
    ImportPlan plan = PlanImport(store, source);
    plan.intro = intro;
    // A declined import returns before any flush, so the file on disk stays as it was.
    if (!dialogs.confirmImport(parent, plan))
        return false;
    // The store may have changed while the user read the question (an alarm
    // fired): merge into it as it is now. Otherwise the merge the question
    // was planned from is the one written.
    if (store.changedOnDisk()) {
        IniFile current(storePath);
        if (!current.refresh()) {
            dialogs.error(parent, FileProblem(lng_File_Not_Read, storePath));
            return false;
        }
        MergeAlarmFile(current, source);
        if (!current.flush()) {
            dialogs.error(parent, FileProblem(lng_File_Not_Written, storePath));
            return false;
        }
    } else if (!store.flush()) {
        dialogs.error(parent, FileProblem(lng_File_Not_Written, storePath));
        return false;
    }
    // The service reloads from disk, so the merged alarms appear only after the flush above has
    // succeeded.
    m_core.alarms().LoadAlarms();
    return true;
}

// Every alarm as an iCalendar event; alarms from before get their UID now.
void AlarmTransfer::exportCalendar(QWidget *parent, const QString &target) {
    AlarmService &alarms = m_core.alarms();
    // UIDs are assigned before the flush, so the exported events and the store carry the same UIDs
    // for later matching.
    for (const TAlarmRecord &r : alarms.List())
        alarms.EnsureUid(r.id);
    alarms.FlushStore();
    // The current UTC time is handed to the calendar writer along with the refreshed list.
    if (!WriteFileAtomically(target, AlarmsCalendar(alarms.List(), QDateTime::currentDateTimeUtc())))
        dialogs.error(parent, FileProblem(lng_File_Not_Written, target));
}

// Through the alarm service, as any other caller's alarms: matched by UID.
void AlarmTransfer::importCalendar(QWidget *parent, const QString &path, const QByteArray &bytes) {
    const CalendarReading reading = ReadAlarmsCalendar(bytes);
    if (!reading.error.isEmpty()) {
        dialogs.error(parent, FileProblem(lng_File_Not_Read, path) + QLatin1Char('\n') + reading.error);
        return;
    }
    QList<TAlarmRecord> incoming;
    int others = 0;
    // Events without an alarm record are only counted, and that count replaces otherSections in
    // the plan.
    for (const EventReading &event : reading.events) {
        if (event.record)
            incoming << *event.record;
        else
            ++others;
    }
    AlarmService &alarms = m_core.alarms();
    QList<TAlarmRecord> toAdd, toEdit;
    ImportPlan plan = PlanCalendarImport(alarms.List(), incoming, toAdd, toEdit);
    plan.otherSections = others;
    if (!dialogs.confirmImport(parent, plan))
        return;
    for (const TAlarmRecord &r : toEdit)
        if (!alarms.EditAlarm(r).done())
            alarms.AddAlarm(r);   // gone while the question was read: kept
    for (const TAlarmRecord &r : toAdd)
        alarms.AddAlarm(r);
    // A single flush after all edits and additions; a failure is reported against the store's
    // path.
    if (!alarms.FlushStore())
        dialogs.error(parent, FileProblem(lng_File_Not_Written, m_core.paths.FileNameAlarms));
}

AlarmTransfer::Dialogs AlarmTransfer::DesktopDialogs() {
    Dialogs d;
    d.saveFileName = [](QWidget *parent, const QString &proposedName) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The save dialog starts in the home directory with the proposed name, and the ini suffix
        // is used until another filter is picked.
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        dialog.setNameFilters({RuntimeStrings::text(lng_Alarms_File) + QStringLiteral(" (*.ini)"),
                               QStringLiteral("iCalendar (*.ics)")});
        // The suffix follows the chosen kind of file.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            dialog.setDefaultSuffix(filter.contains(QLatin1String("*.ics")) ? QStringLiteral("ics") : QStringLiteral("ini"));
        });
        dialog.setDirectory(QDir::homePath());
        dialog.selectFile(proposedName);
        // The first selected file, or an empty string when the dialog is cancelled or nothing is
        // selected.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                         : QString();
    };
    d.openFileName = [](QWidget *parent) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Only an existing file can be chosen. The first filter accepts both INI and calendar
        // files.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        dialog.setNameFilters({RuntimeStrings::text(lng_Alarms_File) + QStringLiteral(" (*.ini *.ics)"),
                               QStringLiteral("iCalendar (*.ics)"), QStringLiteral("*.* (*)")});
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                         : QString();
    };
    d.information = [](QWidget *parent, const QString &caption, const QString &text) {
        QMessageBox::information(parent, caption, text);
    };
    d.error = [](QWidget *parent, const QString &text) {
        QMessageBox::warning(parent, RuntimeStrings::text(lng_Error), text);
    };
    d.confirmImport = [](QWidget *parent, const ImportPlan &plan) {
        QMessageBox box(QMessageBox::Question, RuntimeStrings::text(lng_Import_Alarms), ImportQuestion(plan),
                        QMessageBox::Yes | QMessageBox::No, parent);
        // Alarms that run programs are imported only on purpose.
        box.setDefaultButton(plan.actions.isEmpty() ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    return d;
}

} // namespace tikvane
