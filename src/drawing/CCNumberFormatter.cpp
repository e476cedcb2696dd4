#include "CCNumberFormatter.h"
#include "KeyValueCompare.h"

#include <QDebug>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lw {

namespace {

// One section of a number pattern: literal text around one run of digit placeholders.
struct Section {
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    int minInt = 1;    // integer digits always shown
    int minFrac = 0;   // fraction digits always shown
    int maxFrac = 0;   // fraction digits at most
    int groupSize = 0; // digits per group, 0 for no grouping
};

// The sections of a whole format: "positive", "positive;negative" or "positive;zero;negative".
struct Pattern {
    Section positive;
    std::optional<Section> zero;
    std::optional<Section> negative;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

Section parseSection(const QString &text)
{
    enum class Where { Prefix, Number, Suffix };
    Section s;
    Where where = Where::Prefix;
    QString number;
    bool quoted = false;
    auto literal = [&](QChar c) {
        if (where == Where::Prefix) {
            s.prefix += c;
        } else {
            where = Where::Suffix;
            s.suffix += c;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                literal(c);
                ++i;
            } else {
                quoted = !quoted;
                if (where == Where::Number) {
                    where = Where::Suffix;
                }
            }
            continue;
        }
        if (!quoted && where != Where::Suffix && isPlaceholder(c)) {
            where = Where::Number;
            number += c;
            continue;
        }
        literal(c);
    }

    s.hasDigits = number.contains(u'0') || number.contains(u'#');
    if (!s.hasDigits) {
        // Only text: show the number plainly after it.
        s.prefix += number;
        s.minInt = 1;
        s.maxFrac = 6;
        return s;
    }
    const qsizetype dot = number.indexOf(u'.');
    const QString intPart = dot < 0 ? number : number.left(dot);
    QString fracPart = dot < 0 ? QString() : number.mid(dot + 1);
    fracPart.remove(u',');
    fracPart.remove(u'.');
    s.minInt = int(intPart.count(u'0'));
    const qsizetype lastComma = intPart.lastIndexOf(u',');
    if (lastComma >= 0) {
        s.groupSize = int(intPart.size() - lastComma - 1);
    }
    s.minFrac = int(fracPart.count(u'0'));
    s.maxFrac = int(fracPart.size());
    return s;
}

Pattern parsePattern(const QString &format)
{
    // Split on ';' outside quotes.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (c == u';' && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;

    Pattern p;
    p.positive = parseSection(parts.at(0));
    if (parts.size() == 2) {
        p.negative = parseSection(parts.at(1));
    } else if (parts.size() >= 3) {
        p.zero = parseSection(parts.at(1));
        p.negative = parseSection(parts.at(2));
    }
    return p;
}

struct Digits {
    QString integer;  // without leading zeros; empty for 0
    QString fraction; // exactly as many digits as asked for
};

// Rounds a finite, non-negative number to `fracDigits` decimals, half away from zero, on its
// shortest decimal form, so that 0.125 shows as 0.13 and 2.675 as 2.68 as a user expects.
Digits roundDecimal(double a, int fracDigits)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const QString text = QString::fromLatin1(buf, r.ptr - buf);
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    mantissa.remove(u'.');
    const int exponent = text.mid(e + 1).toInt();

    // mantissa[0] stands at 10^exponent.
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        mantissa.prepend(QString(-pointPos, u'0'));
        pointPos = 0;
    }
    if (mantissa.size() < pointPos) {
        mantissa.append(QString(pointPos - mantissa.size(), u'0'));
    }
    QString all = mantissa.left(pointPos + fracDigits);
    if (all.size() < pointPos + fracDigits) {
        all.append(QString(pointPos + fracDigits - all.size(), u'0'));
    }
    if (mantissa.size() > pointPos + fracDigits && mantissa.at(pointPos + fracDigits) >= u'5') {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            all.prepend(u'1');
        }
    }
    Digits d;
    d.integer = all.left(all.size() - fracDigits);
    d.fraction = all.right(fracDigits);
    while (d.integer.startsWith(u'0')) {
        d.integer.remove(0, 1);
    }
    return d;
}

QString groupDigits(const QString &digits, int groupSize, const QString &separator)
{
    if (groupSize <= 0 || digits.size() <= groupSize) {
        return digits;
    }
    QString out;
    const qsizetype first = digits.size() % groupSize;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - first) % groupSize == 0) {
            out += separator;
        }
        out += digits.at(i);
    }
    return out;
}

// The digits of |value| laid out by one section, without prefix, suffix or sign.
QString layOutNumber(double magnitude, const Section &s, const QLocale &locale)
{
    Digits d = roundDecimal(magnitude, s.maxFrac);
    while (d.fraction.size() > s.minFrac && d.fraction.endsWith(u'0')) {
        d.fraction.chop(1);
    }
    QString integer = d.integer;
    if (integer.size() < s.minInt) {
        integer.prepend(QString(s.minInt - integer.size(), u'0'));
    }
    if (integer.isEmpty() && d.fraction.isEmpty()) {
        integer = QStringLiteral("0");
    }
    QString out = groupDigits(integer, s.groupSize, locale.groupSeparator());
    if (!d.fraction.isEmpty()) {
        out += locale.decimalPoint() + d.fraction;
    }
    return out;
}

bool roundsToZero(double magnitude, const Section &s)
{
    const Digits d = roundDecimal(magnitude, s.maxFrac);
    auto allZero = [](const QString &t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; });
    };
    return allZero(d.integer) && allZero(d.fraction);
}

// Removes `affix` (compared without surrounding blanks, ignoring case) from the start or end.
bool stripAffix(QString &text, const QString &affix, bool atStart)
{
    const QString a = affix.trimmed();
    if (a.isEmpty()) {
        return false;
    }
    if (atStart ? text.startsWith(a, Qt::CaseInsensitive) : text.endsWith(a, Qt::CaseInsensitive)) {
        text = atStart ? text.mid(a.size()) : text.left(text.size() - a.size());
        text = text.trimmed();
        return true;
    }
    return false;
}

bool startsWithMinus(const QString &text, const QLocale &locale)
{
    return text.startsWith(u'-') || text.startsWith(QChar(0x2212)) ||
           (!locale.negativeSign().isEmpty() && text.startsWith(locale.negativeSign()));
}

std::optional<double> parsePlainNumber(const QString &text, const QLocale &locale)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QString t = text;
    t.replace(QChar(0x2212), u'-');
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok && locale != QLocale::c()) {
        v = QLocale::c().toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// Limits are compared with a little slack, so that the text of a limit itself (which went
// through the factor twice) is never refused.
bool below(double v, double limit)
{
    return v < limit - 1e-9 * std::max({std::fabs(v), std::fabs(limit), 1.0});
}

} // namespace

struct CCNumberFormatter::Private {
    QString format = QStringLiteral("#,##0.######");
    Pattern pattern = parsePattern(format);
    double factor = 1.0;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<QLocale> locale;
    int batchDepth = 0;
    bool pendingChange = false;
};

CCNumberFormatter::CCNumberFormatter(QObject *parent) : QObject(parent), d(new Private) {}

CCNumberFormatter::~CCNumberFormatter() = default;

std::unique_ptr<CCNumberFormatter> CCNumberFormatter::formatterWithFormat(const QString &format)
{
    auto f = std::make_unique<CCNumberFormatter>();
    f->setFormat(format);
    return f;
}

QString CCNumberFormatter::format() const
{
    return d->format;
}

void CCNumberFormatter::setFormat(const QString &format)
{
    d->format = format;
    d->pattern = parsePattern(format);
    changed();
}

double CCNumberFormatter::factor() const
{
    return d->factor;
}

void CCNumberFormatter::setFactor(double factor)
{
    if (factor == 0.0 || !std::isfinite(factor)) {
        qWarning() << "CCNumberFormatter: refusing display factor" << factor;
        return;
    }
    d->factor = factor;
    changed();
}

std::optional<double> CCNumberFormatter::minimum() const
{
    return d->minimum;
}

void CCNumberFormatter::setMinimum(std::optional<double> modelValue)
{
    d->minimum = modelValue;
    changed();
}

std::optional<double> CCNumberFormatter::maximum() const
{
    return d->maximum;
}

void CCNumberFormatter::setMaximum(std::optional<double> modelValue)
{
    d->maximum = modelValue;
    changed();
}

QLocale CCNumberFormatter::locale() const
{
    return d->locale.value_or(QLocale());
}

void CCNumberFormatter::setLocale(const QLocale &locale)
{
    d->locale = locale;
    changed();
}

QString CCNumberFormatter::stringForValue(double modelValue) const
{
    const QLocale loc = locale();
    const double shown = modelValue * d->factor;
    if (!std::isfinite(shown)) {
        return loc.toString(shown);
    }
    const Pattern &p = d->pattern;
    const double magnitude = std::fabs(shown);
    const bool negative = shown < 0 && !roundsToZero(magnitude, p.positive);
    // The zero section shows what the positive section would round to zero.
    if (p.zero && roundsToZero(magnitude, p.positive)) {
        const Section &z = *p.zero;
        return z.hasDigits ? z.prefix + layOutNumber(0.0, z, loc) + z.suffix : z.prefix;
    }
    if (negative && p.negative) {
        const Section &n = *p.negative;
        return n.prefix + layOutNumber(magnitude, n, loc) + n.suffix;
    }
    const Section &s = p.positive;
    return (negative ? loc.negativeSign() : QString()) + s.prefix +
           layOutNumber(magnitude, s, loc) + s.suffix;
}

QString CCNumberFormatter::stringForObjectValue(const QVariant &value) const
{
    return isNumericVariant(value) ? stringForValue(value.toDouble()) : QString();
}

bool CCNumberFormatter::getObjectValue(double *value, const QString &string,
                                       QString *errorDescription) const
{
    auto fail = [&](const QString &why) {
        if (errorDescription) {
            *errorDescription = why;
        }
        return false;
    };

    QString text = string.trimmed();
    if (text.isEmpty()) {
        return fail(tr("Enter a number."));
    }
    const QLocale loc = locale();
    const Pattern &p = d->pattern;

    bool negative = false;
    QString body = text;
    if (p.negative &&
        (!p.negative->prefix.trimmed().isEmpty() || !p.negative->suffix.trimmed().isEmpty())) {
        // "(5)"-style negatives: both affixes of the negative section must be there.
        QString t = text;
        const bool hasPrefix =
            p.negative->prefix.trimmed().isEmpty() || stripAffix(t, p.negative->prefix, true);
        const bool hasSuffix =
            p.negative->suffix.trimmed().isEmpty() || stripAffix(t, p.negative->suffix, false);
        if (hasPrefix && hasSuffix && t != text) {
            negative = true;
            body = t;
        }
    }
    if (!negative) {
        if (startsWithMinus(body, loc)) {
            negative = true;
            body = body.mid(body.startsWith(loc.negativeSign()) ? loc.negativeSign().size() : 1)
                       .trimmed();
        }
        stripAffix(body, p.positive.prefix, true);
        stripAffix(body, p.positive.suffix, false);
    }
    if (negative && startsWithMinus(body, loc)) {
        return fail(tr("\"%1\" is not a number.").arg(string.trimmed()));
    }

    const std::optional<double> number = parsePlainNumber(body, loc);
    if (!number) {
        return fail(tr("\"%1\" is not a number.").arg(string.trimmed()));
    }
    const double model = (negative ? -*number : *number) / d->factor;
    if (d->minimum && below(model, *d->minimum)) {
        return fail(tr("Enter a value of at least %1.").arg(stringForValue(*d->minimum)));
    }
    if (d->maximum && below(*d->maximum, model)) {
        return fail(tr("Enter a value of at most %1.").arg(stringForValue(*d->maximum)));
    }
    if (value) {
        *value = model;
    }
    return true;
}

void CCNumberFormatter::changed()
{
    if (d->batchDepth > 0) {
        d->pendingChange = true;
        return;
    }
    emit formatChanged();
}

CCNumberFormatter::ChangeBatch::ChangeBatch(CCNumberFormatter *f) : m_f(f)
{
    ++m_f->d->batchDepth;
}

CCNumberFormatter::ChangeBatch::~ChangeBatch()
{
    if (--m_f->d->batchDepth == 0 && m_f->d->pendingChange) {
        m_f->d->pendingChange = false;
        emit m_f->formatChanged();
    }
}

} // namespace lw
