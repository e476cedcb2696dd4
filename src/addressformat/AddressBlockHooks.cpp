#include "AddressBlockHooks.h"

namespace lw {

namespace {

struct Hooks {
    AddressBlockHooks::LabelProvider label;
    AddressBlockHooks::UpdatePersonSwitch updatePerson;
    AddressBlockHooks::FieldEditingHandler fieldEditing;
    AddressBlockHooks::SpellChecker spelling;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

QString AddressBlockHooks::labelForCategory(textCategory category)
{
    return hooks().label ? hooks().label(category) : QString();
}

void AddressBlockHooks::setLabelProvider(LabelProvider provider)
{
    hooks().label = std::move(provider);
}

void AddressBlockHooks::setCanUpdatePerson(bool canUpdate)
{
    if (hooks().updatePerson)
        hooks().updatePerson(canUpdate);
}

void AddressBlockHooks::setUpdatePersonSwitch(UpdatePersonSwitch handler)
{
    hooks().updatePerson = std::move(handler);
}

void AddressBlockHooks::beginFieldEditing(CFTComponent *field)
{
    if (hooks().fieldEditing)
        hooks().fieldEditing(field);
}

void AddressBlockHooks::setFieldEditingHandler(FieldEditingHandler handler)
{
    hooks().fieldEditing = std::move(handler);
}

bool AddressBlockHooks::hasMisspelling(const QString &text)
{
    return hooks().spelling ? hooks().spelling(text) : false;
}

void AddressBlockHooks::setSpellChecker(SpellChecker checker)
{
    hooks().spelling = std::move(checker);
}

} // namespace lw
