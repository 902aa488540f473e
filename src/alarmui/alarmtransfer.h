#pragma once
// Export of the alarm store to a file of the user's choice, and import of
// such a file: every section and key merged into the store, then the
// collection reloaded. An import first shows what it will do and merges
// only when the user agrees.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tikvane {

class AppCore;
class IniFile;
struct TAlarmRecord;

// What merging an import file into the store does.
struct ImportPlan {
    struct Action {
        QString id;
        QString message;      // the alarm's message, first line
        QString program;      // program or document it opens, with its parameters; empty for none
        int powerAction = 0;  // power action code it runs, 0 for none
        bool wakesComputer = false;   // wakes the computer from standby or hibernation
    };
    QStringList added;        // alarms the store does not have
    QStringList replaced;     // alarms whose stored values the file changes
    QStringList unchanged;    // alarms the store already has as the file has them
    int otherSections = 0;    // sections that are no alarms: copied, never loaded
                              // (in a calendar: events that are no alarms, left out)
    QList<Action> actions;    // imported alarms that run a program or a power action, or wake the computer
    QString intro;            // why the question is asked, before it; empty for a file the user chose
};

// Writes every key of every section of `source` into `target`, in file
// order (in memory; flush to save). A section or key that appears twice is
// taken once, with the value a reader sees.
void MergeAlarmFile(IniFile &target, const IniFile &source);
// What importing these calendar alarms into `existing` does: each is
// matched by its UID; one that matches nothing is added, under the
// identifier it had when it is free here. Fills the records to add and
// to edit (with the identifiers they get here).
ImportPlan PlanCalendarImport(const QList<TAlarmRecord> &existing, const QList<TAlarmRecord> &incoming,
                              QList<TAlarmRecord> &toAdd, QList<TAlarmRecord> &toEdit);
// Whether a file is taken as iCalendar: by its name, or by its first line.
bool IsCalendarFile(const QString &path, QByteArrayView head);

// Merges `source` into `store` as MergeAlarmFile does and tells what that did.
ImportPlan PlanImport(IniFile &store, const IniFile &source);
// The question the user answers before an import.
QString ImportQuestion(const ImportPlan &plan);

class AlarmTransfer : public QObject {
    Q_OBJECT
public:
    explicit AlarmTransfer(AppCore &core, QObject *parent = nullptr);

    // "Export alarms" and "Import alarms" of the alarm pages' extra menu.
    void pmiExportAlarmsClick(QWidget *parent);
    void pmiImportAlarmsClick(QWidget *parent);
    // Alarms an earlier run could not save: each file is merged as an
    // import is, once the user agrees, and then removed. A file the user
    // does not take stays for the next start.
    void OfferRescuedAlarms(QWidget *parent, const QStringList &files);

    // The desktop's file dialogs and message boxes; tests hand in their own.
    struct Dialogs {
        // The chosen file, empty when the user cancels.
        std::function<QString(QWidget *parent, const QString &proposedName)> saveFileName;
        std::function<QString(QWidget *parent)> openFileName;
        std::function<void(QWidget *parent, const QString &caption, const QString &text)> information;
        std::function<void(QWidget *parent, const QString &text)> error;
        std::function<bool(QWidget *parent, const ImportPlan &plan)> confirmImport;
    };
    Dialogs dialogs;
    static Dialogs DesktopDialogs();

private:
    // The import of one file; true when it was merged and reloaded.
    bool ImportFile(QWidget *parent, const QString &path, const QString &intro);
    void exportCalendar(QWidget *parent, const QString &target);
    void importCalendar(QWidget *parent, const QString &path, const QByteArray &bytes);

    AppCore &m_core;
};

inline constexpr char kExportFileName[] = "Export_from_Tikvane.ini";

} // namespace tikvane
