#pragma once
// Keyboard letters for menus, as Linux desktops expect them: every item of a menu (or every
// title of a menu bar) gets a letter of its own, marked with "&" in its text. A letter an item
// already carries is kept while no earlier item holds it; otherwise the first letter of a word
// is preferred, then any letter or digit of the title. Items whose text changes (toggles,
// validation) are given a letter again the next time their menu opens.

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace lw {

// The text as shown: a single "&" dropped, "&&" read as one "&".
QString withoutMnemonic(const QString &text);
// The letter marked in `text` (lower case), or a null character.
QChar mnemonicOf(const QString &text);

void assignMnemonics(QMenu *menu);
void assignMnemonics(QMenuBar *bar);

} // namespace lw
