#pragma once
// CACatalogContactsController: the side catalog's controller of the contacts pane; it makes
// the CACatalogContactsView and answers the catalog's questions about it.
// `installContactsPane()` registers it as the factory of the pane "contacts" (at start-up).

#include "CCatalogPane.h"

#include <QPointer>

namespace lw {

class CACatalogContactsView;

class CACatalogContactsController : public CCatalogPane
{
public:
    CACatalogContactsController();
    ~CACatalogContactsController() override;

    QWidget *view() override;
    void selectSubViewWithIdentifier(const QString &identifier) override;
    QString subViewIdentifier() const override;
    bool isMultipleSelection() const override;
    std::optional<QList<Person>> selectedPeople() const override;

    CACatalogContactsView *contactsView() const;

private:
    QPointer<CACatalogContactsView> m_view;
};

void installContactsPane();

} // namespace lw
