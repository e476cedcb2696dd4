/*
 * Points the spelling hooks of the address block and the field editor at the shared checker, which
 * each lambda fetches when it runs, not when it is installed.
 */
#include "SpellingSetup.h"

#include "AddressBlockHooks.h"
#include "CCFieldEditor.h"
#include "SpellChecker.h"

namespace lw {

void installDefaultSpellChecking()
{
    AddressBlockHooks::setSpellChecker(
        [](const QString &text) { return SpellChecker::shared().hasMisspelling(text); });
    CCFieldEditor::hooks().misspelling = [](const QString &text, qsizetype from) {
        return SpellChecker::shared().firstMisspelledWord(text, from);
    };
    CCFieldEditor::hooks().misspellings = [](const QString &text) {
        return SpellChecker::shared().misspelledWords(text);
    };
}

} // namespace lw
