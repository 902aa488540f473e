/*
 * Prepares the program binary to run in isolation: the constructor creates four subfolders under
 * the temporary directory, points the XDG config and runtime variables, the common-folder variable
 * and HOME at them, and sets the xcb platform. Each start() call launches a new process with that
 * same environment, so several copies started by one test share the folders and the settings file
 * named by settingsFile.
 */
#pragma once
// The real program on an X display, in private folders of its own (config,
// runtime, all-users and home), optionally at a scale factor.
//
//   QTemporaryDir dir;
//   PrivateProgram program(dir, "2");
//   auto first = program.start();

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace tikvane::test {

class PrivateProgram {
public:
    explicit PrivateProgram(const QTemporaryDir &dir, const QByteArray &scale = {}) {
        for (const char *sub : {"config/Tikvane 6", "run", "common", "home"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        // The runtime folder gets owner-only rights, as the XDG base directory rules require of a
        // runtime directory.
        QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        m_env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), dir.filePath(QStringLiteral("common")));
        m_env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // An empty scale leaves any QT_SCALE_FACTOR from the system environment in place.
        if (!scale.isEmpty())
            m_env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        settingsFile = dir.filePath(QStringLiteral("config/Tikvane 6/settings.ini"));
    }
    std::unique_ptr<QProcess> start() const {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(m_env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TIKVANE_EXE), {});
        p->waitForStarted(10000);
        return p;
    }
    QString settingsFile;

private:
    QProcessEnvironment m_env;
};

} // namespace tikvane::test
