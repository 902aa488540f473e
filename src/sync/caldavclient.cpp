/*
 * Talks CalDAV to one calendar collection through a shared QNetworkAccessManager, with every call
 * asynchronous and answered through a callback. Each request goes through send, which refuses to
 * send the password over plain http except to loopback, follows redirects by hand, caps the size
 * of the answer and turns HTTP statuses into readable errors. ParseMultiStatus turns the 207 XML
 * bodies into responses. list tries an incremental sync-collection REPORT and falls back to a full
 * sync or a PROPFIND listing; fetch then pulls event bodies in multiget batches, and put and
 * remove guard writes with ETag preconditions.
 */
#include "caldavclient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>

namespace tikvane {

namespace {

// Passed to setTransferTimeout, in milliseconds, so a stalled transfer ends and still reaches the
// finished handler.
constexpr int kTransferTimeoutMs = 30000;

// Body of the sync-collection REPORT; %1 becomes the escaped token, and an empty token asks the
// server for an initial full sync. Level 1 covers only direct members of the collection.
const QByteArray kSyncCollection =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>%1</d:sync-token><d:sync-level>1</d:sync-level>"
    "<d:prop><d:getetag/></d:prop></d:sync-collection>";

// Body of the fallback listing, asking only for each member's ETag and resource type.
const QByteArray kPropfindEtags =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>";

// Opening part of the multiget body; fetchBatch appends one d:href per event and the closing tag.
const QByteArray kMultigetHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
    "<d:prop><d:getetag/><c:calendar-data/></d:prop>";

// toHtmlEscaped escapes <, >, & and quotes, so a token or href cannot break the surrounding XML.
QByteArray XmlEscaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// Takes the second word of a status line as the code; a line with fewer than two words, or a
// non-numeric code, gives 0.
int StatusOf(const QString &line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

QString StatusText(int status) {
    switch (status) {
    case 401: return QStringLiteral("the server refused the user name or password (401)");
    case 403: return QStringLiteral("the server does not allow this (403)");
    case 404: return QStringLiteral("the calendar was not found at this address (404)");
    case 412: return QStringLiteral("the event was changed elsewhere in the meantime (412)");
    case 507: return QStringLiteral("the server has no room left (507)");
    default: break;
    }
    if (status >= 500)
        return QStringLiteral("the server failed to answer (%1)").arg(status);
    return QStringLiteral("the server answered %1").arg(status);
}

bool IsLoopback(const QUrl &url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// Matches elements by local name only, so any namespace prefix works. Elements read with
// readElementText consume their own end tag, so each such branch pops path itself.
MultiStatus ParseMultiStatus(const QByteArray &xml) {
    MultiStatus result;
    QXmlStreamReader reader(xml);
    MultiStatus::Response current;
    bool inResponse = false;
    int propstatStatus = 0;
    // Set when a response carries a status directly (such as 404 in a sync report); that status
    // then wins over any propstat status.
    bool ownStatus = false;
    QStringList path;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            path << name;
            // Valid only once a multistatus element is seen; any XML error later clears it again.
            if (name == QLatin1String("multistatus"))
                result.valid = true;
            else if (name == QLatin1String("response")) {
                current = {};
                inResponse = true;
                ownStatus = false;
                propstatStatus = 0;
            } else if (name == QLatin1String("href") && inResponse && path.value(path.size() - 2) == QLatin1String("response")) {
                current.href = QUrl::fromPercentEncoding(reader.readElementText().trimmed().toUtf8());
                path.removeLast();
            } else if (name == QLatin1String("status")) {
                const int status = StatusOf(reader.readElementText());
                path.removeLast();
                // path has already been popped here, so its last entry is the parent of this
                // status element.
                if (path.value(path.size() - 1) == QLatin1String("propstat"))
                    propstatStatus = status;
                else if (inResponse) {
                    current.status = status;
                    ownStatus = true;
                }
            } else if (name == QLatin1String("getetag")) {
                current.etag = reader.readElementText().trimmed().toUtf8();
                path.removeLast();
            } else if (name == QLatin1String("calendar-data")) {
                current.calendarData = reader.readElementText().toUtf8();
                path.removeLast();
            } else if (name == QLatin1String("sync-token") && !inResponse) {
                result.syncToken = reader.readElementText().trimmed().toUtf8();
                path.removeLast();
            }
        } else if (reader.isEndElement()) {
            const QString name = reader.name().toString();
            if (!path.isEmpty())
                path.removeLast();
            // Without a direct status, the propstat status is used, but once an ETag was read only
            // 200 may overwrite it. For example, a 200 propstat with getetag followed by a 404
            // propstat for resourcetype leaves the status at 200.
            if (name == QLatin1String("propstat") && !ownStatus && propstatStatus != 0 &&
                (current.etag.isEmpty() || propstatStatus == 200))
                current.status = propstatStatus;
            else if (name == QLatin1String("response") && inResponse) {
                result.responses.append(current);
                inResponse = false;
            }
        }
    }
    if (reader.hasError())
        result.valid = false;
    return result;
}

CalDavClient::CalDavClient(QNetworkAccessManager &network, CalDavAccount account, QObject *parent)
    : QObject(parent), m_network(network), m_account(std::move(account)) {
    // A trailing slash is needed because hrefFor appends names to this path and the listings
    // compare hrefs with it.
    if (!m_account.url.path().endsWith(QLatin1Char('/')))
        m_account.url.setPath(m_account.url.path() + QLatin1Char('/'));
}

// Keeps ASCII letters, digits, '-', '_' and '.', and turns every other character into '_': "a b@c"
// becomes "a_b_c.ics". Different UIDs can map to the same name, such as "a b" and "a_b".
QString CalDavClient::hrefFor(const QString &uid) const {
    // A UID may hold anything: only safe characters go into the path.
    QString name;
    for (const QChar c : uid)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                        c == QLatin1Char('.')
                    ? c
                    : QLatin1Char('_');
    // A name longer than 120 characters is cut to 80 and followed by a hex hash of the whole UID.
    if (name.size() > 120)
        name = name.left(80) + QLatin1Char('-') + QString::number(qHash(uid), 16);
    return m_account.url.path() + name + QStringLiteral(".ics");
}

// Keeps the account's scheme, host and port; only the path is replaced by the href.
QUrl CalDavClient::urlOf(const QString &href) const {
    QUrl url = m_account.url;
    url.setPath(href);
    return url;
}

// With a user name set, only https or a loopback host is accepted. The refusal has status 0, so
// callers treat it like a network failure.
CalDavError CalDavClient::credentialsRefusal(const QUrl &url) const {
    if (!m_account.user.isEmpty() && url.scheme() != QLatin1String("https") && !IsLoopback(url))
        return {0, QStringLiteral("the password is sent only over https; the address %1 is not").arg(url.toDisplayString())};
    return {};
}

void CalDavClient::send(const QByteArray &method, const QUrl &url, QList<std::pair<QByteArray, QByteArray>> headers,
                        const QByteArray &body, AnswerDone done, int hops) {
    if (const CalDavError refusal = credentialsRefusal(url); !refusal.ok()) {
        done(Answer{0, {}, {}, refusal});
        return;
    }
    QNetworkRequest request(url);
    // Redirects are handled by hand, so that hop counting, the host check and credentialsRefusal
    // apply to every target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Tikvane"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The credentials go with every request, including redirected ones, which is why each URL is
    // checked first.
    if (!m_account.user.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (m_account.user + QLatin1Char(':') + m_account.password).toUtf8().toBase64());
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    // Shared by both handlers; aborting ends the reply early, and finished then reports the size
    // error.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > kMaxAnswerBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QPointer<CalDavClient> self(this);
    // Connected with this as context, so the handler does not run once the client is destroyed.
    connect(reply, &QNetworkReply::finished, this, [=, this]() mutable {
        reply->deleteLater();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Header names are lowercased so that lookups of "location" and "etag" work whatever case
        // the server uses.
        for (const auto &[name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        if (*tooLarge) {
            answer.error = {answer.status, QStringLiteral("the server's answer is larger than %1 MB; it was not read")
                                               .arg(kMaxAnswerBytes >> 20)};
            done(answer);
            return;
        }
        if (answer.status >= 300 && answer.status < 400 && answer.headers.contains("location")) {
            const QUrl target = url.resolved(QUrl::fromEncoded(answer.headers.value("location")));
            const bool sameHost = target.host().compare(url.host(), Qt::CaseInsensitive) == 0 && target.port() == url.port() &&
                                  !(url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"));
            if (hops >= kMaxRedirects)
                answer.error = {answer.status, QStringLiteral("the server sent the request on too many times")};
            else if (!sameHost && !m_account.allowOtherHost)
                answer.error = {answer.status, QStringLiteral("the server sent the request on to another host (%1), which is "
                                                              "followed only when the sync settings allow it")
                                                   .arg(target.host())};
            else {
                // The same method, headers and body go to the new target, with one more hop
                // counted.
                send(method, target, headers, body, std::move(done), hops + 1);
                return;
            }
            done(answer);
            return;
        }
        answer.body = reply->readAll();
        // A transport error is reported only when no HTTP status came back. A 3xx without a
        // Location header is passed on without an error.
        if (reply->error() != QNetworkReply::NoError && answer.status == 0)
            answer.error = {0, QStringLiteral("the server cannot be reached: %1").arg(reply->errorString())};
        else if (answer.status >= 400)
            answer.error = {answer.status, StatusText(answer.status)};
        done(answer);
    });
}

void CalDavClient::list(const QByteArray &syncToken, std::function<void(CalDavListing, CalDavError)> done) {
    const QByteArray body = QByteArray(kSyncCollection).replace("%1", XmlEscaped(QString::fromUtf8(syncToken)));
    send("REPORT", m_account.url, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body,
         [this, syncToken, done](Answer answer) {
             // Failures with status 0 (no connection, refused credentials) end the listing. HTTP
             // errors fall through to the fallbacks below.
             if (answer.error.status == 0 && !answer.error.ok()) {
                 done({}, answer.error);
                 return;
             }
             const MultiStatus ms = answer.error.ok() ? ParseMultiStatus(answer.body) : MultiStatus{};
             // If a token was sent and the server answered 400, 403 or 409, the sync is retried
             // with an empty token. Anything else without a usable token, including a valid answer
             // that lacks one, falls back to PROPFIND.
             if (!ms.valid || ms.syncToken.isEmpty()) {
                 // A forgotten token: everything again; no token at all: a plain listing.
                 if (!syncToken.isEmpty() && (answer.status == 403 || answer.status == 409 || answer.status == 400))
                     list(QByteArray(), done);
                 else
                     listAll(done);
                 return;
             }
             CalDavListing listing;
             listing.syncToken = ms.syncToken;
             // Only an incremental listing holds changes alone; one built from an empty token
             // lists everything.
             listing.incremental = !syncToken.isEmpty();
             for (const MultiStatus::Response &r : ms.responses) {
                 if (r.href == m_account.url.path())
                     continue;
                 // Removals are kept even past the item limit. A listed item needs an .ics name or
                 // an ETag; other entries are skipped.
                 if (r.status == 404)
                     listing.removed << r.href;
                 else if (listing.items.size() >= kMaxItems)
                     listing.truncated = true;
                 else if (r.href.endsWith(QLatin1String(".ics")) || !r.etag.isEmpty())
                     listing.items.append({r.href, r.etag, {}});
             }
             done(listing, {});
         });
}

void CalDavClient::listAll(std::function<void(CalDavListing, CalDavError)> done) {
    send("PROPFIND", m_account.url, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, kPropfindEtags,
         [this, done](Answer answer) {
             if (!answer.error.ok()) {
                 done({}, answer.error);
                 return;
             }
             const MultiStatus ms = ParseMultiStatus(answer.body);
             if (!ms.valid) {
                 done({}, {answer.status, QStringLiteral("the server's answer is no calendar listing")});
                 return;
             }
             CalDavListing listing;
             for (const MultiStatus::Response &r : ms.responses) {
                 // Skips the collection itself, sub-collections (paths ending in '/') and anything
                 // not answered with 200.
                 if (r.href == m_account.url.path() || r.href.endsWith(QLatin1Char('/')) || r.status != 200)
                     continue;
                 if (listing.items.size() >= kMaxItems)
                     listing.truncated = true;
                 else
                     listing.items.append({r.href, r.etag, {}});
             }
             done(listing, {});
         });
}

void CalDavClient::fetch(const QStringList &hrefs, std::function<void(QList<CalDavItem>, CalDavError)> done) {
    fetchBatch(hrefs, {}, std::move(done));
}

void CalDavClient::fetchBatch(QStringList hrefs, QList<CalDavItem> got,
                              std::function<void(QList<CalDavItem>, CalDavError)> done) {
    if (hrefs.isEmpty()) {
        done(got, {});
        return;
    }
    // The first batch is requested now and the rest travel in the callback, which recurses until
    // the list is empty. An error in any batch drops the items already collected.
    const QStringList batch = hrefs.mid(0, kFetchBatch);
    hrefs = hrefs.mid(batch.size());
    QByteArray body = kMultigetHead;
    for (const QString &href : batch)
        body += "<d:href>" + XmlEscaped(QString::fromUtf8(QUrl(href).toEncoded())) + "</d:href>";
    body += "</c:calendar-multiget>";
    const QSet<QString> wanted(batch.begin(), batch.end());
    send("REPORT", m_account.url, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body,
         [this, hrefs, got, wanted, done](Answer answer) mutable {
             if (!answer.error.ok()) {
                 done({}, answer.error);
                 return;
             }
             const MultiStatus ms = ParseMultiStatus(answer.body);
             if (!ms.valid) {
                 done({}, {answer.status, QStringLiteral("the server's answer holds no events")});
                 return;
             }
             // Only 200 answers for hrefs that were asked for are kept; any others are simply left
             // out of the result.
             for (const MultiStatus::Response &r : ms.responses)
                 if (r.status == 200 && wanted.contains(r.href))
                     got.append({r.href, r.etag, r.calendarData});
             fetchBatch(hrefs, got, done);
         });
}

void CalDavClient::put(const QString &href, const QByteArray &data, const QByteArray &etag,
                       std::function<void(QByteArray, CalDavError)> done) {
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "text/calendar; charset=utf-8"}};
    // With no ETag the PUT may only create (If-None-Match: *); with one it may only replace that
    // exact version. Either way a conflict comes back as 412. The callback gets the new ETag from
    // the answer's headers, or empty when the server sends none.
    if (etag.isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("If-None-Match", "*"));
    else
        headers.append(std::pair<QByteArray, QByteArray>("If-Match", etag));
    send("PUT", urlOf(href), headers, data, [done](Answer answer) { done(answer.headers.value("etag"), answer.error); });
}

void CalDavClient::remove(const QString &href, const QByteArray &etag, std::function<void(CalDavError)> done) {
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Without an ETag the DELETE is unconditional.
    if (!etag.isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("If-Match", etag));
    send("DELETE", urlOf(href), headers, {}, [done](Answer answer) {
        // Gone already is as good as removed.
        done(answer.status == 404 ? CalDavError{} : answer.error);
    });
}

} // namespace tikvane
