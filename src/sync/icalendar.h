#pragma once
// iCalendar text (RFC 5545) as a tree of components and properties: line
// folding, text escapes and parameters. Knows nothing of alarms.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tikvane {

struct ICalProperty {
    QByteArray name;                                  // upper case
    QList<std::pair<QByteArray, QString>> params;     // names upper case
    QString value;                                    // as written (no text unescape)

    QString param(QByteArrayView paramName) const;
};

struct ICalComponent {
    QByteArray name;                                  // upper case: VCALENDAR, VEVENT, ...
    QList<ICalProperty> properties;
    QList<ICalComponent> children;

    const ICalProperty *property(QByteArrayView propertyName) const;
    // The first such property's raw value; empty when absent.
    QString value(QByteArrayView propertyName) const;
    // The first such property's value with the text escapes undone.
    QString text(QByteArrayView propertyName) const;
    bool has(QByteArrayView propertyName) const { return property(propertyName) != nullptr; }
    void add(const QByteArray &propertyName, const QString &rawValue,
             QList<std::pair<QByteArray, QString>> params = {});
    void addText(const QByteArray &propertyName, const QString &text) { add(propertyName, EscapeText(text)); }
    void remove(QByteArrayView propertyName);
    QList<const ICalComponent *> childrenNamed(QByteArrayView childName) const;

    static QString EscapeText(const QString &text);
    static QString UnescapeText(const QString &value);
};

// Bounds on what is read, so a hostile or huge object cannot take the
// memory: longer texts are refused as a whole.
inline constexpr qsizetype kMaxICalBytes = 8 * 1024 * 1024;
inline constexpr int kMaxICalDepth = 8;

// The outermost component of the text (normally a VCALENDAR), or nothing
// with the reason in `error`.
std::optional<ICalComponent> ParseICalendar(QByteArrayView text, QString *error = nullptr);
// CR LF line ends, lines folded at 75 octets without splitting a character.
QByteArray WriteICalendar(const ICalComponent &component);

} // namespace tikvane
