// Opening a program from an alarm: started directly, its arguments split
// as a command line would be, never handed to a shell.

#include "platform/servicecontrol.h"
#include "platform/shellopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "waitfor.h"

namespace tikvane::test {
namespace {

// Checks how DesktopShellOpener handles a file named by an alarm. A real detached launch of a
// shell script shows its arguments split as on a command line, with quotes grouping words and
// shell characters kept literal, and the given folder as working directory. With a recording
// launcher and URL handlers for file, http and https, it shows that an executable is started, a
// plain document is opened as a file URL, and an empty, missing or unfound name does neither.
TEST(ShellOpen, ProgramGetsSplitArgumentsAndItsFolderAndNoShellRunsThem) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("report.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line, then its working directory.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\npwd >> '%1'\n").arg(out).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    DetachedProgramLauncher launcher;
    DesktopShellOpener opener(launcher);
    // A shell would run the text after the semicolon and expand $(id); both are expected back as
    // plain arguments.
    opener.open(script, QStringLiteral("--fast \"two words\" ;touch pwned $(id)"), dir.path(), swShowNormal);

    const auto lineCount = [&out] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    };
    // Six lines are five arguments plus pwd; the program runs detached, so its output is waited
    // for.
    ASSERT_TRUE(waitFor([&] { return lineCount() >= 6; }, 5000));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"--fast", "two words", ";touch", "pwned", "$(id)", QDir(dir.path()).canonicalPath()}));
    // No such file shows the touch never ran.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

// Stands in for the program starter and the desktop's opener: records
// what would have been started or opened.
class RecordingLauncher final : public IProgramLauncher {
public:
    bool start(const QString &program, const QStringList &, const QString &) override {
        started << program;
        return true;
    }
    QStringList started;
};

// QDesktopServices calls the handler slot by its name, so this needs Q_OBJECT and the moc include
// at the end of the file.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

TEST(ShellOpen, NothingNamedNothingDone) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tool.sh"));
    const QString document = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString &path : {program, document}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    // Only the program gets the execute bit; the two files hold the same bytes and differ in that
    // bit and their names.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    UrlRecorder desktop;
    // Routes desktop opens of these schemes to the recorder, not to the real desktop.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");

    const struct {
        QString file;
        QStringList started;
        QStringList opened;
    } cases[] = {
        {QString(), {}, {}},
        {QStringLiteral("/nonexistent/tikvane/program"), {}, {}},
        {QStringLiteral("no-such-program-tikvane"), {}, {}},
        // What the same opener does with things that exist.
        {program, {program}, {}},
        {document, {}, {QUrl::fromLocalFile(document).toString()}},
    };
    for (const auto &c : cases) {
        RecordingLauncher launcher;
        desktop.opened.clear();
        DesktopShellOpener opener(launcher);
        opener.open(c.file, QStringLiteral("x"), dir.path(), swShowNormal);
        EXPECT_EQ(launcher.started, c.started) << c.file.toStdString();
        EXPECT_EQ(desktop.opened, c.opened) << c.file.toStdString();
    }
    // Unset so the recorder, which lives only in this test, is not called afterwards.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace
} // namespace tikvane::test

#include "test_shellopen.moc"
