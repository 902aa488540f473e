#include "alarmlistjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tikvane {

namespace {

bool NullWhenEmpty(const QString &key) {
    return key == QLatin1String("next") || key == QLatin1String("snoozed_until");
}

void AppendString(QByteArray &out, const QString &text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendValue(QByteArray &out, const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: out += value.toBool() ? "true" : "false"; return;
    case QMetaType::Int:
    case QMetaType::LongLong: out += QByteArray::number(value.toLongLong()); return;
    case QMetaType::UInt:
    case QMetaType::ULongLong: out += QByteArray::number(value.toULongLong()); return;
    case QMetaType::QString: AppendString(out, value.toString()); return;
    default: break;
    }
    // Nothing the fields hold today: the general road.
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isString())
        AppendString(out, json.toString());
    else if (json.isDouble() || json.isBool() || json.isNull())
        out += QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    else
        out += "null";
}

void AppendObject(QByteArray &out, const QVariantMap &fields) {
    out += '{';
    bool first = true;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!first)
            out += ", ";
        first = false;
        AppendString(out, it.key());
        out += ": ";
        if (NullWhenEmpty(it.key()) && it.value().toString().isEmpty())
            out += "null";
        else
            AppendValue(out, it.value());
    }
    out += '}';
}

} // namespace

QByteArray AlarmListJson(const QList<QVariantMap> &alarms) {
    QByteArray out;
    out.reserve(alarms.size() * 700 + 4);
    out += '[';
    for (qsizetype i = 0; i < alarms.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        AppendObject(out, alarms[i]);
    }
    out += alarms.isEmpty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace tikvane
