#include "LabelBuilder.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace lw {

namespace {

constexpr QChar kRule(0x2500);
constexpr int kRuleLength = 49;

const QString &sectionTail()
{
    static const QString tail = u' ' + QString(kRuleLength, kRule);
    return tail;
}

} // namespace

QString lableFor(const QString &title, typeOfLabel kind)
{
    switch (kind) {
    case sectionLabel:
        return title + sectionTail();
    case colonLabel:
        return title + u':';
    case ellipsisLabel:
        return title + QChar(0x2026);
    default:
        return title;
    }
}

QLabel *lableFor(const QString &title, typeOfLabel kind, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // titles are plain text, never markup
    setLable(lableFor(title, kind), label);
    return label;
}

void setLable(const QString &text, QObject *control)
{
    if (!control) {
        return;
    }
    const bool section = !text.isEmpty() && text.back() == kRule;

    if (auto *widget = qobject_cast<QWidget *>(control)) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && !label->wordWrap() && section) {
            // The rule is longer than any panel is wide: let the layout cut it off rather
            // than grow to fit it.
            QSizePolicy policy = label->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            label->setSizePolicy(policy);
        }
        if (section) {
            QFont font = widget->font();
            font.setBold(true);
            widget->setFont(font);
        }
    }

    if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        box->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        action->setText(text);
    } else if (auto *menu = qobject_cast<QMenu *>(control)) {
        menu->setTitle(text);
    }
}

} // namespace lw
