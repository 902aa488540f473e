#pragma once
// A CalDAV calendar collection over HTTP(S): listing what changed (with
// the collection's sync token when the server offers one), fetching,
// writing with If-Match on the ETag, and removing. Every call is
// asynchronous and answers once through its callback; nothing waits.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tikvane {

struct CalDavAccount {
    QUrl url;                 // the calendar collection
    QString user;
    QString password;         // never logged
    bool allowOtherHost = false;   // follow redirects to another host
};

struct CalDavItem {
    QString href;             // path on the server
    QByteArray etag;
    QByteArray data;          // the calendar object; empty when only listed
};

struct CalDavError {
    int status = 0;           // HTTP status; 0 when no answer came
    QString text;             // in words, for the sync log and the page
    bool ok() const { return text.isEmpty(); }
};

struct CalDavListing {
    QList<CalDavItem> items;  // present (new or changed when incremental)
    QStringList removed;      // hrefs gone since the token
    QByteArray syncToken;     // empty: the server offers none
    bool incremental = false; // only changes since the token given
    bool truncated = false;   // more than the bound: the rest was not read
};

class CalDavClient : public QObject {
    Q_OBJECT
public:
    // Bounds on what one sync reads, so a huge calendar cannot take the
    // memory or the time.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;
    static constexpr int kMaxItems = 20000;
    static constexpr int kFetchBatch = 200;
    static constexpr int kMaxRedirects = 5;

    CalDavClient(QNetworkAccessManager &network, CalDavAccount account, QObject *parent = nullptr);

    const CalDavAccount &account() const { return m_account; }

    // What is in the collection, or what changed since `syncToken` (when
    // the server has forgotten it, everything). Hrefs and ETags only.
    void list(const QByteArray &syncToken, std::function<void(CalDavListing, CalDavError)> done);
    // The objects of these hrefs, with their ETags.
    void fetch(const QStringList &hrefs, std::function<void(QList<CalDavItem>, CalDavError)> done);
    // Writes an object: over the version `etag` (If-Match), or as a new
    // object when `etag` is empty (If-None-Match: *). Gives the new ETag
    // (empty when the server sends none). A 412 means someone else
    // changed or made it first.
    void put(const QString &href, const QByteArray &data, const QByteArray &etag,
             std::function<void(QByteArray, CalDavError)> done);
    void remove(const QString &href, const QByteArray &etag, std::function<void(CalDavError)> done);

    // The href a new object of this UID is written to.
    QString hrefFor(const QString &uid) const;

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers;   // lower-case names
        CalDavError error;
    };
    using AnswerDone = std::function<void(Answer)>;
    void send(const QByteArray &method, const QUrl &url, QList<std::pair<QByteArray, QByteArray>> headers,
              const QByteArray &body, AnswerDone done, int hops = 0);
    void listAll(std::function<void(CalDavListing, CalDavError)> done);
    void fetchBatch(QStringList hrefs, QList<CalDavItem> got, std::function<void(QList<CalDavItem>, CalDavError)> done);
    QUrl urlOf(const QString &href) const;
    CalDavError credentialsRefusal(const QUrl &url) const;

    QNetworkAccessManager &m_network;
    CalDavAccount m_account;
};

// Parts of a WebDAV multistatus answer (RFC 4918, 6578), for tests.
struct MultiStatus {
    struct Response {
        QString href;
        int status = 200;          // the response's own, else its propstat's
        QByteArray etag;
        QByteArray calendarData;
    };
    QList<Response> responses;
    QByteArray syncToken;
    bool valid = false;
};
MultiStatus ParseMultiStatus(const QByteArray &xml);

} // namespace tikvane
