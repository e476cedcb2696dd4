#include "TextListValue.h"

namespace lw {

namespace {

// Letters A to Y counting in base 25: one letter below 25, two below 625, then one more letter
// for every further power of 25; the leading letter is (n ÷ 25^k) − 1.
QString letters(int n)
{
    if (n < 25) {
        return QString(QChar(u'A' + n));
    }
    qint64 power = 25;
    while (n / power >= 25) {
        power *= 25;
    }
    QString s(QChar(u'A' + int(n / power - 1)));
    for (qint64 p = power / 25; p >= 1; p /= 25) {
        s.append(QChar(u'A' + int((n / p) % 25)));
    }
    return s;
}

} // namespace

TextListValue::TextListValue() : d(std::make_shared<Data>()) {}

TextListValue::TextListValue(int listType) : d(std::make_shared<Data>())
{
    d->listType = listType;
}

int TextListValue::listType() const
{
    return d->listType;
}

void TextListValue::setListType(int type)
{
    d->listType = type;
}

QString TextListValue::marker(int n) const
{
    if (n < 0) {
        return {};
    }
    switch (d->listType) {
    case Numbered:
        return QStringLiteral("\t%1.\t").arg(qint64(n) + 1);
    case Lettered:
        return QStringLiteral("\t%1.\t").arg(letters(n));
    case Bullet:
        return QStringLiteral("\t\u2022\t");
    case Dash:
        return QStringLiteral("\t-\t");
    default:
        return {};
    }
}

} // namespace lw
