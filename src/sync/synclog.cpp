/*
 * Keeps the user-facing sync log as lines in memory: loaded from its file at construction and cut
 * to the last kMaxLines, extended by add, and written back by save only when something was added
 * since the last successful write.
 */
#include "synclog.h"

#include "common/atomicfile.h"
#include "common/regularfile.h"

namespace tikvane {

SyncLog::SyncLog(QString path) : m_path(std::move(path)) {
    const RegularFileRead read = ReadRegularFile(m_path, 4 * 1024 * 1024);
    if (read.status == RegularFileRead::Read)
        m_lines = QString::fromUtf8(read.data).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (m_lines.size() > kMaxLines)
        m_lines = m_lines.mid(m_lines.size() - kMaxLines);
}

void SyncLog::add(const QString &line, const QDateTime &at) {
    QString text = line;
    // Line breaks become spaces so that each entry stays one line, which the constructor's split
    // on newlines relies on.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    m_lines << at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")) + text;
    if (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
    m_dirty = true;
}

bool SyncLog::save() {
    if (!m_dirty)
        return true;
    m_dirty = !WriteFileAtomically(m_path, (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), false);
    return !m_dirty;
}

} // namespace tikvane
