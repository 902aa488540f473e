/*
 * Turns a language code into an ICU plural rule set, loaded once per locale and shared by every
 * PluralRule that names it. The categories whole numbers can take are found by probing sample
 * numbers. formIndex maps a number to its category's position in that list, and PluralForm and
 * CountedWord use that position to pick one "|" form. IsValidTemplate and FillTemplate check and
 * fill %N placeholders with one shared pattern.
 */
#include "wordforms.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <unicode/upluralrules.h>

namespace tikvane {

namespace {

// Found categories are sorted into this order, which the forms of a "|" value must follow. A name
// not listed here is dropped.
constexpr const char *kCategoryOrder[] = {"zero", "one", "two", "few", "many", "other"};

QString select(const UPluralRules *rules, qint64 n) {
    UChar keyword[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uplrules_select(rules, double(n), keyword, 32, &status);
    // Any ICU failure, an empty keyword, or one longer than the 32-unit buffer counts as "other".
    if (U_FAILURE(status) || length <= 0 || length > 32)
        return QStringLiteral("other");
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(keyword), length);
}

// Every rule of the standard data turns on n itself up to a few hundred
// and on its last digits (mod 10, 100, 1000) or on millions: these numbers
// reach every category a whole number can take.
QStringList wholeNumberCategories(const UPluralRules *rules) {
    QStringList seen;
    auto probe = [&](qint64 n) {
        const QString c = select(rules, n);
        if (!seen.contains(c))
            seen << c;
    };
    for (qint64 n = 0; n < 2000; ++n)
        probe(n);
    // These three values cover the rules that turn on millions, beyond the range 0..1999.
    for (qint64 n : {1000000LL, 2000000LL, 1000000000LL})
        probe(n);
    QStringList ordered;
    for (const char *c : kCategoryOrder)
        if (seen.contains(QLatin1String(c)))
            ordered << QLatin1String(c);
    return ordered.isEmpty() ? QStringList{QStringLiteral("other")} : ordered;
}

QString localeFor(const QString &code) {
    // Known codes are normalised by QLocale, so "de" becomes "de_DE". That name is the cache key
    // and the localeName.
    return PluralRule::isKnownLanguage(code) ? QLocale(code).name() : QStringLiteral("en");
}

const QRegularExpression &placeholderPattern() {
    static const QRegularExpression pattern(QStringLiteral("%(\\d+)"));
    return pattern;
}

} // namespace

PluralRule::PluralRule(const QString &languageCode) : m_data(load(localeFor(languageCode.trimmed()))) {}

bool PluralRule::isKnownLanguage(const QString &languageCode) {
    const QString code = languageCode.trimmed();
    return !code.isEmpty() && QLocale(code).language() != QLocale::C;
}

std::shared_ptr<const PluralRule::Data> PluralRule::load(const QString &locale) {
    // A rule set is read once per language: the list asks every second.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Data>> cache;
    const QMutexLocker lock(&mutex);
    // The lookup and the insert happen under one lock, so two threads asking for the same locale
    // cannot both open it.
    if (auto found = cache.value(locale))
        return found;
    UErrorCode status = U_ZERO_ERROR;
    UPluralRules *rules = uplrules_open(locale.toUtf8().constData(), &status);
    auto data = std::make_shared<Data>();
    data->locale = locale;
    // When ICU cannot open the locale, the data holds only "other" and no rules, and formIndex
    // returns 0 for every n.
    if (U_FAILURE(status) || !rules) {
        data->categories = {QStringLiteral("other")};
    } else {
        // The shared_ptr<void> owns the ICU handle and calls uplrules_close when the last Data
        // holding it goes away.
        data->rules = std::shared_ptr<void>(rules, [](void *r) { uplrules_close(static_cast<UPluralRules *>(r)); });
        data->categories = wholeNumberCategories(rules);
    }
    cache.insert(locale, data);
    return data;
}

int PluralRule::formIndex(qint64 n) const {
    const QStringList &c = m_data->categories;
    if (!m_data->rules)
        return 0;
    // For ru, 22 selects "few", the second form of "день|дня|дней", which gives "дня". A category
    // the probe never saw falls to "other", or to the last form when there is no "other".
    const int index = int(c.indexOf(select(static_cast<const UPluralRules *>(m_data->rules.get()), n)));
    if (index >= 0)
        return index;
    const int other = int(c.indexOf(QStringLiteral("other")));
    return other >= 0 ? other : int(c.size()) - 1;
}

QStringList WordForms(const QString &value) {
    QStringList forms = value.split(QLatin1Char('|'));
    for (QString &f : forms)
        f = f.trimmed();
    return forms;
}

QString PluralForm(const QString &value, const PluralRule &rule, qint64 n) {
    const QStringList forms = WordForms(value);
    // A value with too few forms is clamped to its last form. split always yields at least one
    // element, so the index is never negative.
    return forms.at(std::min<qsizetype>(rule.formIndex(n), forms.size() - 1));
}

QString CountedWord(const QString &value, const PluralRule &rule, qint64 n) {
    const QString form = PluralForm(value, rule, n);
    const QString number = QString::number(n);
    if (form.contains(QLatin1String("%1")))
        return QString(form).replace(QLatin1String("%1"), number);
    return form.isEmpty() ? number : number + QLatin1Char(' ') + form;
}

bool IsValidTemplate(const QString &text, int count) {
    // used records which of %1..%count occur. A number outside 1..count fails at once: "%1 und %3"
    // with 2 parts fails on %3, and "%1" with 2 parts fails because %2 never occurs.
    QList<bool> used(count, false);
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const int n = it.next().captured(1).toInt(&ok);
        if (!ok || n < 1 || n > count)
            return false;
        used[n - 1] = true;
    }
    return !used.contains(false);
}

std::optional<QString> FillTemplate(const QString &text, const QStringList &parts) {
    if (!IsValidTemplate(text, int(parts.size())))
        return std::nullopt;
    QString out;
    qsizetype from = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between matches. The number needs no check here, because IsValidTemplate
        // has already accepted each one.
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += parts.at(m.captured(1).toInt() - 1);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace tikvane
