#include "MenuMnemonics.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <algorithm>

namespace lw {

namespace {

// Index in `text` of the character a single "&" marks; -1 when none.
qsizetype markedIndex(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] == QLatin1Char('&')) {
                ++i; // an escaped "&"
                continue;
            }
            return i + 1;
        }
    }
    return -1;
}

// Indexes of the characters of `text` that can carry a letter: word starts first, then the
// rest, in reading order. Escaped "&&" pairs are skipped.
QList<qsizetype> candidates(const QString &text)
{
    QList<qsizetype> starts;
    QList<qsizetype> others;
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i;
            wordStart = true;
            continue;
        }
        if (c.isLetterOrNumber()) {
            (wordStart ? starts : others).append(i);
            wordStart = false;
        } else {
            wordStart = c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('/');
        }
    }
    return starts + others;
}

// One letter per item where the letters allow it: each item in menu order takes the first free
// letter of its list (a letter it already carries, word starts, then the rest); an item left
// without one makes an item holding one of its letters move on to another of that item's own
// (augmenting paths), so a long menu uses its letters fully instead of leaving its last items
// bare.
struct Assignment {
    QList<QList<QChar>> choices;   // per item, in order of preference
    QHash<QChar, qsizetype> owner; // letter -> item

    bool place(qsizetype item, QSet<QChar> &seen)
    {
        for (const QChar c : std::as_const(choices[item])) {
            if (seen.contains(c)) {
                continue;
            }
            seen.insert(c);
            const auto it = owner.constFind(c);
            if (it == owner.cend() || place(it.value(), seen)) {
                owner.insert(c, item);
                return true;
            }
        }
        return false;
    }
};

void assign(const QList<QAction *> &all)
{
    QList<QAction *> actions;
    QList<QString> plain; // texts without their current mark
    Assignment a;
    for (QAction *action : all) {
        if (action->isSeparator() || action->text().isEmpty()) {
            continue;
        }
        QString text = action->text();
        QList<QChar> choices;
        if (const qsizetype marked = markedIndex(text); marked > 0) {
            choices.append(text[marked].toLower());
            text.remove(marked - 1, 1);
        }
        for (const qsizetype i : candidates(text)) {
            const QChar c = text[i].toLower();
            if (!choices.contains(c)) {
                choices.append(c);
            }
        }
        actions.append(action);
        plain.append(text);
        a.choices.append(choices);
    }
    // Menu order first: an item keeps the best letter no earlier item took.
    QList<qsizetype> bare;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto free = std::find_if(a.choices[i].cbegin(), a.choices[i].cend(),
                                       [&](QChar c) { return !a.owner.contains(c); });
        if (free != a.choices[i].cend()) {
            a.owner.insert(*free, i);
        } else {
            bare.append(i);
        }
    }
    for (const qsizetype i : std::as_const(bare)) {
        QSet<QChar> seen;
        a.place(i, seen); // no letter left at all: the item stays without one, not sharing
    }
    QHash<qsizetype, QChar> letterOf;
    for (auto it = a.owner.cbegin(); it != a.owner.cend(); ++it) {
        letterOf.insert(it.value(), it.key());
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QString text = plain[i];
        if (const QChar letter = letterOf.value(i); !letter.isNull()) {
            for (const qsizetype at : candidates(text)) {
                if (text[at].toLower() == letter) {
                    text.insert(at, QLatin1Char('&'));
                    break;
                }
            }
        }
        if (text != actions[i]->text()) {
            actions[i]->setText(text);
        }
    }
}

} // namespace

QString withoutMnemonic(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                result.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        result.append(text[i]);
    }
    return result;
}

QChar mnemonicOf(const QString &text)
{
    const qsizetype i = markedIndex(text);
    return i < 0 ? QChar() : text[i].toLower();
}

void assignMnemonics(QMenu *menu)
{
    if (menu) {
        assign(menu->actions());
    }
}

void assignMnemonics(QMenuBar *bar)
{
    if (bar) {
        assign(bar->actions());
    }
}

} // namespace lw
