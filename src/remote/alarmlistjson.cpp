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

} // namespace

QByteArray AlarmListJson(const QList<QVariantMap> &alarms) {
    QByteArray text;
    for (const QVariantMap &fields : alarms) {
        text += text.isEmpty() ? "[\n  {" : ",\n  {";
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            if (it != fields.constBegin())
                text += ", ";
            AppendString(text, it.key());
            text += ": ";
            if (NullWhenEmpty(it.key()) && it.value().toString().isEmpty())
                text += "null";
            else
                AppendValue(text, it.value());
        }
        text += '}';
    }
    text += text.isEmpty() ? "[]\n" : "\n]\n";
    return text;
}

} // namespace tikvane
