/*
 * Implements the Shots record of written pictures and the two waits that pump the event loop for
 * the scenes. save writes an image into the folder and records its path only on success; saved
 * records a file another program wrote once it exists. Both waits process events in 20 ms slices
 * with a 5 ms sleep between them.
 */
#include "scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>
#include <cstdio>

namespace tikvane::shots {

bool Shots::save(const QImage &image, const QString &name) {
    // A null image counts as a failure and nothing is written.
    if (image.isNull() || !image.save(path(name))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path(name)));
        return false;
    }
    m_written << path(name);
    return true;
}

bool Shots::save(const QPixmap &picture, const QString &name) { return save(picture.toImage(), name); }

bool Shots::saved(const QString &name) {
    if (!QFileInfo(path(name)).isFile()) {
        std::fprintf(stderr, "%s was not written\n", qPrintable(path(name)));
        return false;
    }
    m_written << path(name);
    return true;
}

void Settle(int ms) {
    QDeadlineTimer deadline(ms);
    // The loop always runs for the full time, even when no events are pending; with 0 it returns
    // at once.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool SettleUntil(const std::function<bool()> &done, int ms) {
    QDeadlineTimer deadline(ms);
    // done is tested first, so the function returns true without pumping when the condition
    // already holds, and false only once the deadline has passed with done still false.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace tikvane::shots
