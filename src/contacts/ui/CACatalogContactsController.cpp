#include "CACatalogContactsController.h"

#include "CACatalogContactsView.h"
#include "CCatalogTabView.h"

namespace lw {

CACatalogContactsController::CACatalogContactsController() = default;

CACatalogContactsController::~CACatalogContactsController() = default;

CACatalogContactsView *CACatalogContactsController::contactsView() const
{
    return m_view;
}

QWidget *CACatalogContactsController::view()
{
    if (!m_view) {
        m_view = new CACatalogContactsView;
    }
    return m_view;
}

void CACatalogContactsController::selectSubViewWithIdentifier(const QString &identifier)
{
    if (m_view) {
        m_view->selectContactsViewWithIdentifier(identifier);
    }
}

QString CACatalogContactsController::subViewIdentifier() const
{
    return m_view ? m_view->identifierOfSelectedContactsView() : QString();
}

bool CACatalogContactsController::isMultipleSelection() const
{
    return m_view && m_view->isMultipleSelection();
}

std::optional<QList<Person>> CACatalogContactsController::selectedPeople() const
{
    if (!m_view) {
        return std::nullopt;
    }
    return m_view->selectedPeople();
}

void installContactsPane()
{
    CCatalogTabView::registerPaneFactory(QStringLiteral("contacts"), [](CCatalogTabView &) {
        return std::make_unique<CACatalogContactsController>();
    });
}

} // namespace lw
