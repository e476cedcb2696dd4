#pragma once
// What the properties panel shows, decided without widgets: the groups of a sheet, top to
// bottom, for the selection (the Text sheet's groups follow the last selected object of a
// deciding kind), and the address blocks' field menu with its on, off and mixed states.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lw {

class CComponent;

// Group names as the panel calls its group views ("documentView", "addressPanelView", ...).
// `fillingType` is the selection's fill type (anything not a number counts as 0).
QStringList panelGroups(const QString &sheet, const QVariant &fillingType,
                        const QList<CComponent *> &selected);

// The object whose kind chooses the Text sheet's groups: the last selected barcode, address
// block, data-file, counter or photo-title field or address text; null when there is none.
CComponent *textSheetDecider(const QList<CComponent *> &selected);

struct AddressFieldItem {
    int category = 0;
    QString title;
    int state = 0; // 1 on, 0 off, -1 mixed
    friend bool operator==(const AddressFieldItem &, const AddressFieldItem &) = default;
};

// One item per field of the selected address blocks (the postal barcode left out), in the
// order the fields are first met row by row; a field the blocks show differently is mixed.
QList<AddressFieldItem> addressFieldMenu(const QList<CComponent *> &selected);

// Turns the field of that category on (from off or mixed) or off (from on) in every selected
// address block that has it; each block one step "CHANGE_FIELD_MODE".
void toggleAddressField(const QList<CComponent *> &selected, int category, int state);

} // namespace lw
