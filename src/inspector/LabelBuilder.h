#pragma once
// Label texts and label styling shared by every panel: `lableFor` makes the text of a caption
// in one of the label forms (section header with a rule, "Width:", "Browse…", plain), and
// `setLable` puts such a text on a control with the matching styling (bold section headers,
// a section rule that clips instead of widening the layout). The QLabel form of `lableFor`
// builds a caption in one call; the label belongs to the parent given.

#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace lw {

// The form of a label: the title followed by a tail.
enum typeOfLabel : int {
    sectionLabel = 0,  // title, a blank and a rule of 49 U+2500
    colonLabel = 1,    // "Width:"
    ellipsisLabel = 2, // "Browse…" for buttons that open a dialog
    plainLabel = 3,    // the bare title; so is every other value
};

QString lableFor(const QString &title, typeOfLabel kind);

// A QLabel showing lableFor(title, kind), styled by setLable, owned by `parent`.
QLabel *lableFor(const QString &title, typeOfLabel kind, QWidget *parent);

// Puts `text` on `control`: labels, buttons, line edits, actions and menus take it as their
// text, group boxes as their title; other objects keep theirs. A text ending in the rule
// character is a section header: a widget gets the bold font, and a label that does not wrap
// lets the rule clip at its width. Word-wrapping labels keep wrapping. Null is harmless.
void setLable(const QString &text, QObject *control);

} // namespace lw
