#include "PostScriptFontName.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <cmath>

namespace lw {

namespace {

struct WeightWord {
    const char16_t *word;
    int weight;
};

// Longer words first so that "SemiBold" is not read as "Bold".
const WeightWord weightWords[] = {
    {u"ExtraBold", 800},  {u"UltraBold", 800},  {u"Heavy", 800}, {u"Black", 900},
    {u"SemiBold", 600},   {u"DemiBold", 600},   {u"Bold", 700},  {u"Medium", 500},
    {u"ExtraLight", 200}, {u"UltraLight", 200}, {u"Thin", 100},  {u"Hairline", 100},
    {u"Light", 300},      {u"Regular", 400},    {u"Roman", 400}, {u"Book", 400},
};

QString weightWord(int weight)
{
    if (weight < 150) {
        return QStringLiteral("Thin");
    }
    if (weight < 250) {
        return QStringLiteral("ExtraLight");
    }
    if (weight < 350) {
        return QStringLiteral("Light");
    }
    if (weight < 450) {
        return {};
    }
    if (weight < 550) {
        return QStringLiteral("Medium");
    }
    if (weight < 650) {
        return QStringLiteral("Semibold");
    }
    if (weight < 750) {
        return QStringLiteral("Bold");
    }
    if (weight < 850) {
        return QStringLiteral("ExtraBold");
    }
    return QStringLiteral("Black");
}

QString compact(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (!c.isSpace()) {
            out.append(c.toLower());
        }
    }
    return out;
}

// Installed families by their blank-free lower-case name.
const QHash<QString, QString> &installedFamilies()
{
    // The font database needs a GUI application; without one, names are only split.
    static const QHash<QString, QString> none;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return none;
    }
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QStringList families = QFontDatabase::families();
        for (const QString &f : families) {
            t.insert(compact(f), f);
        }
        return t;
    }();
    return table;
}

QString splitAtCapitals(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0 && s[i].isUpper() && s[i - 1].isLower()) {
            out.append(u' ');
        }
        out.append(s[i]);
    }
    return out;
}

QString familyFor(const QString &psFamily)
{
    const QHash<QString, QString> &table = installedFamilies();
    QString key = compact(psFamily);
    if (auto it = table.constFind(key); it != table.cend()) {
        return *it;
    }
    QString base = psFamily;
    for (const QString &ending :
         {QStringLiteral("PSMT"), QStringLiteral("MT"), QStringLiteral("PS")}) {
        if (base.size() > ending.size() && base.endsWith(ending)) {
            base.chop(ending.size());
            break;
        }
    }
    if (auto it = table.constFind(compact(base)); it != table.cend()) {
        return *it;
    }
    return splitAtCapitals(base);
}

} // namespace

QString PostScriptFontName::familyWithoutFoundry(const QString &family)
{
    // The font database tells families of several foundries apart as "Family [Foundry]".
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && family.endsWith(QLatin1Char(']'))) {
        return family.left(open);
    }
    return family;
}

QString PostScriptFontName::fromFont(const QFont &font)
{
    QString family;
    for (QChar c : familyWithoutFoundry(font.family())) {
        if (!c.isSpace()) {
            family.append(c);
        }
    }
    QString style = weightWord(font.weight());
    if (font.italic()) {
        style += QStringLiteral("Italic");
    }
    return style.isEmpty() ? family : family + u'-' + style;
}

QFont PostScriptFontName::makeFont(const QString &family, double pointSize, int weight, bool italic)
{
    QFont f;
    f.setFamily(family);
    f.setPointSizeF(std::isfinite(pointSize) && pointSize > 0 ? std::min(pointSize, 10000.0)
                                                              : 12.0);
    f.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    f.setItalic(italic);
    return f;
}

QFont PostScriptFontName::toFont(const QString &name, double pointSize)
{
    const QString trimmed = name.trimmed();
    if (auto it = installedFamilies().constFind(compact(trimmed));
        it != installedFamilies().cend()) {
        return makeFont(*it, pointSize);
    }
    const qsizetype dash = trimmed.lastIndexOf(u'-');
    const QString psFamily = dash > 0 ? trimmed.left(dash) : trimmed;
    const QString style = dash > 0 ? trimmed.mid(dash + 1) : QString();
    int weight = QFont::Normal;
    for (const WeightWord &w : weightWords) {
        if (style.contains(QString::fromUtf16(w.word), Qt::CaseInsensitive)) {
            weight = w.weight;
            break;
        }
    }
    const bool italic = style.contains(QStringLiteral("Italic"), Qt::CaseInsensitive) ||
                        style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive) ||
                        style.endsWith(QStringLiteral("It"));
    return makeFont(familyFor(psFamily), pointSize, weight, italic);
}

} // namespace lw
