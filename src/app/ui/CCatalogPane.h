#pragma once
// CCatalogPane: the controller of one pane of the side catalog (contact sources, pictures,
// clip art). The side catalog makes it the first time its pane is selected, through the
// factory registered for the pane, and owns it from then on.

#include "Person.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace lw {

class CCatalogPane
{
public:
    virtual ~CCatalogPane() = default;
    // The pane's view; the side catalog takes it into its tab, which owns it from then on (it
    // outlives the controller). Null when it could not be made: the tab keeps its placeholder
    // and is not asked again.
    virtual QWidget *view() = 0;
    // The pane's own views ("recipients", "clipart", "smart shapes", ...).
    virtual void selectSubViewWithIdentifier(const QString &identifier) { Q_UNUSED(identifier); }
    virtual QString subViewIdentifier() const { return {}; }
    // Several rows are selected in the pane's list (contacts).
    virtual bool isMultipleSelection() const { return false; }
    // The persons of the selected rows in the list's order; nothing without such a list.
    virtual std::optional<QList<Person>> selectedPeople() const { return std::nullopt; }
};

} // namespace lw
