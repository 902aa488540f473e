/*
 * Builds the JSON text of a list of alarms by hand, one object per append. Each append describes
 * the record through a JsonSink, which writes each value's JSON into the shared m_values buffer
 * and keeps its key and byte range; writeObject then sorts those entries by key and writes the
 * object into m_text. finish closes the array and hands the text back, leaving m_text empty so the
 * next append starts a new list.
 */
#include "alarmlistjson.h"

#include "alarmfields.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace tikvane {

namespace {

void AppendString(QByteArray &out, const QString &text) {
    static const char kHex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    qsizetype plain = 0;   // where the run of bytes that need no escape began
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(utf8.constData() + plain, i - plain);
        plain = i + 1;
        if (u >= 0x20) {
            out += '\\';
            out += char(u);
        } else {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        }
    }
    out.append(utf8.constData() + plain, utf8.size() - plain);
    out += '"';
}

// One alarm's values as JSON, then written in the order of their keys,
// as a dictionary keeps them (the keys are ASCII: byte order is QString's).
class JsonSink final : public AlarmFieldSink {
public:
    // Clears the buffer shared across appends; the entries hold offsets into it.
    explicit JsonSink(QByteArray &values) : m_values(values) { m_values.resize(0); }

    void text(const char *key, const QString &value) override {
        const qsizetype from = m_values.size();
        AppendString(m_values, value);
        keep(key, from);
    }
    void number(const char *key, uint value) override {
        // Sixteen chars hold the ten digits of the largest uint.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const qsizetype from = m_values.size();
        m_values.append(digits, end - digits);
        keep(key, from);
    }
    void flag(const char *key, bool value) override {
        const qsizetype from = m_values.size();
        m_values += value ? "true" : "false";
        keep(key, from);
    }
    void moment(const char *key, TDateTime value) override {
        if (value > 0) {
            text(key, IsoLocal(value));
            return;
        }
        const qsizetype from = m_values.size();
        m_values += "null";
        keep(key, from);
    }

    // Sorting by strcmp puts the keys in the order a QVariantMap keeps them, so the text follows
    // the dictionary's order.
    void writeObject(QByteArray &out) {
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry &a, const Entry &b) { return std::strcmp(a.key, b.key) < 0; });
        out += '{';
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            if (i > 0)
                out += ", ";
            // Field names need no escaping.
            out += '"';
            out += e.key;
            out += "\": ";
            out.append(m_values.constData() + e.from, e.to - e.from);
        }
        out += '}';
    }

private:
    struct Entry {
        const char *key;
        qsizetype from;
        qsizetype to;
    };
    void keep(const char *key, qsizetype from) { m_entries.append(Entry{key, from, m_values.size()}); }

    QByteArray &m_values;
    QVarLengthArray<Entry, 32> m_entries;
};

} // namespace

void AlarmListJson::append(const TAlarmRecord &record) {
    JsonSink sink(m_values);
    DescribeAlarm(record, sink);
    // The first object opens the array; later ones are joined with a comma and a new line.
    m_text += m_text.isEmpty() ? "[\n  " : ",\n  ";
    sink.writeObject(m_text);
}

QByteArray AlarmListJson::finish() {
    // An empty list gives [].
    m_text += m_text.isEmpty() ? "[]\n" : "\n]\n";
    return std::exchange(m_text, QByteArray());
}

} // namespace tikvane
