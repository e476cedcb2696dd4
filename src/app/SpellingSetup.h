#pragma once
// The system spell checker (SpellChecker::shared, hunspell) installed behind the spelling hooks
// of the text libraries: the address block's spell step and the shared field editor's search for
// misspelled words. Called once at start-up; main thread only.

namespace lw {

void installDefaultSpellChecking();

} // namespace lw
