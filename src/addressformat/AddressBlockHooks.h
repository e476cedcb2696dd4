#pragma once
// AddressBlockHooks: the few answers the address block and its fields need from the application
// layer above this library, installed by it at start-up. Until one is installed:
// - labelForCategory answers an empty label (the field then shows no placeholder text);
// - setCanUpdatePerson does nothing (the delimiter rules rewrite field texts, and the
//   application must not take those rewrites for user edits of the current contact);
// - beginFieldEditing does nothing (the application selects the field alone and shows its
//   side, layer and master page before it is edited on the canvas);
// - hasMisspelling answers false (no spell checker: the check moves on to the next object).
// Main thread only.

#include "TextCategory.h"

#include <QString>

#include <functional>

namespace lw {

class CFTComponent;

class AddressBlockHooks
{
public:
    using LabelProvider = std::function<QString(textCategory)>;
    using UpdatePersonSwitch = std::function<void(bool)>;
    using FieldEditingHandler = std::function<void(CFTComponent *)>;
    using SpellChecker = std::function<bool(const QString &)>;

    static QString labelForCategory(textCategory category);
    static void setLabelProvider(LabelProvider provider);

    static void setCanUpdatePerson(bool canUpdate);
    static void setUpdatePersonSwitch(UpdatePersonSwitch handler);

    static void beginFieldEditing(CFTComponent *field);
    static void setFieldEditingHandler(FieldEditingHandler handler);

    static bool hasMisspelling(const QString &text);
    static void setSpellChecker(SpellChecker checker);
};

} // namespace lw
