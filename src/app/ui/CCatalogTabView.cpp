/*
 * Holds three catalog tabs and makes the controller behind a tab when that tab is first selected.
 * A click in the tab bar and a call by index or identifier both end in paneSelected, which makes
 * the pane, stores the choice in CAEnvironment and then emits selectedPaneChanged. The arrays of
 * factories, panes, layouts and tried flags share one index with kPanes, so their order must
 * agree. The sub-view and contact queries are forwarded to the pane if it exists and give an empty
 * answer otherwise.
 */
#include "CCatalogTabView.h"

#include <QStyleOptionTab>

#include "CAEnvironment.h"
#include "Strings.h"

#include <QDebug>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace lw {

namespace {

struct PaneInfo {
    const char *identifier;
    const char *title;       // "cc" table
    const char *placeholder; // what the pane will hold
};

// The position here is the tab index and the index into the member arrays. Reordering the rows
// moves the tabs, and the identifiers are stored as the remembered selection, so renaming one
// loses a choice already stored.
const PaneInfo kPanes[CCatalogTabView::kPaneCount] = {
    {"contacts", "Contacts", "Contact sources and print lists will show here."},
    {"picture", "Picture", "Pictures from photo libraries and custom folders will show here."},
    {"clipart", "Clipart", "Clip-art collections and Smart Shapes will show here."},
};

// A function static is built on first use, so a factory may be registered before any side catalog
// exists, whatever the order of static initialisation.
std::array<CCatalogTabView::PaneFactory, CCatalogTabView::kPaneCount> &registeredFactories()
{
    static std::array<CCatalogTabView::PaneFactory, CCatalogTabView::kPaneCount> factories;
    return factories;
}

} // namespace

// Adds the style's horizontal tab space to each title's text width. With titles of 50, 40 and 42
// pixels and a space of 24, the result is 74 + 64 + 66 = 204.
int CCatalogTabView::tabTitlesWidth() const
{
    int tabs = 0;
    for (int i = 0; i < tabBar()->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(tabBar());
        option.text = tabBar()->tabText(i);
        tabs += tabBar()->fontMetrics().horizontalAdvance(option.text) +
                style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, tabBar());
    }
    return tabs;
}

// The registered factories are copied here, so a later registerPaneFactory reaches new side
// catalogs but not this one; setPaneFactory changes this copy.
CCatalogTabView::CCatalogTabView(QWidget *parent)
    : QTabWidget(parent), m_factories(registeredFactories())
{
    setObjectName(QStringLiteral("catalogTabView"));
    setDocumentMode(true);
    // The three tabs share a narrow panel: they shrink and elide instead of scrolling.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    tabBar()->setExpanding(true);
    // Small-control text, as the panel's other controls will have.
    QFont small = tabBar()->font();
    // A font sized in pixels reports a point size of -1 and is left as it is. A 10 point font
    // becomes 8.5.
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.85);
        tabBar()->setFont(small);
    }
    for (int index = 0; index < kPaneCount; ++index) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(kPanes[index].identifier));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *placeholder = new QLabel(Strings::cc(QString::fromLatin1(kPanes[index].placeholder)));
        placeholder->setObjectName(QStringLiteral("placeholder"));
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setWordWrap(true);
        placeholder->setMargin(12);
        placeholder->setEnabled(false);
        layout->addWidget(placeholder);
        // Kept so that makePane can swap the placeholder for the real view without searching the
        // page.
        m_pageLayouts[size_t(index)] = layout;
        addTab(page, Strings::cc(QString::fromLatin1(kPanes[index].title)));
    }
    // The tab bar selects through the same steps as a call.
    connect(this, &QTabWidget::currentChanged, this, &CCatalogTabView::paneSelected);
    // Adding the first tab selected it; that is no choice of the user's to remember.
    m_building = false;
}

// The controllers go first (members), then the tabs with the views they handed over.
CCatalogTabView::~CCatalogTabView()
{
    // The base class removes the tabs after this class's members are gone. A currentChanged sent
    // then would run paneSelected on destroyed arrays, so the connection is cut first.
    disconnect(this, &QTabWidget::currentChanged, this, &CCatalogTabView::paneSelected);
}

QString CCatalogTabView::identifierAt(int index)
{
    return index >= 0 && index < kPaneCount ? QString::fromLatin1(kPanes[index].identifier)
                                            : QString();
}

int CCatalogTabView::indexOfIdentifier(const QString &identifier)
{
    for (int index = 0; index < kPaneCount; ++index) {
        if (identifier == QLatin1String(kPanes[index].identifier)) {
            return index;
        }
    }
    return -1;
}

// An unknown identifier is ignored. Registering again for the same pane replaces the earlier
// factory.
void CCatalogTabView::registerPaneFactory(const QString &identifier, PaneFactory factory)
{
    const int index = indexOfIdentifier(identifier);
    if (index >= 0) {
        registeredFactories()[size_t(index)] = std::move(factory);
    }
}

void CCatalogTabView::setPaneFactory(const QString &identifier, PaneFactory factory)
{
    const int index = indexOfIdentifier(identifier);
    // Once the pane has been tried, its factory is not called again, so a new one would have no
    // effect and is refused.
    if (index >= 0 && !m_tried[size_t(index)]) {
        m_factories[size_t(index)] = std::move(factory);
    }
}

bool CCatalogTabView::hasPaneFactory(const QString &identifier) const
{
    const int index = indexOfIdentifier(identifier);
    return index >= 0 && bool(m_factories[size_t(index)]);
}

// After construction tab 0 is already current, but its pane has not been made because m_building
// held paneSelected back. Selecting index 0 then takes the first branch below, which makes the
// pane though no tab changes.
void CCatalogTabView::selectTabViewItemAtIndex(int index)
{
    if (index < 0 || index >= kPaneCount) {
        return;
    }
    if (index == currentIndex()) {
        // No tab change follows; run the steps here.
        paneSelected(index);
    } else {
        setCurrentIndex(index);
    }
}

void CCatalogTabView::selectTabViewWithIdentifier(const QString &identifier)
{
    const int index = indexOfIdentifier(identifier);
    if (index < 0) {
        return;
    }
    selectTabViewItemAtIndex(index);
    CAEnvironment::setCatalogDesignItemId(identifier);
}

void CCatalogTabView::paneSelected(int index)
{
    if (m_building || index < 0 || index >= kPaneCount) {
        return;
    }
    // The pane is made before the signal goes out, so a receiver that asks for pane() finds the
    // controller if one could be made.
    makePane(index);
    CAEnvironment::setCatalogDesignItemId(identifierAt(index));
    emit selectedPaneChanged(identifierAt(index));
}

void CCatalogTabView::makePane(int index)
{
    const auto slot = size_t(index);
    // Made once: a pane whose view failed keeps its placeholder and is not tried again.
    if (m_tried[slot]) {
        return;
    }
    // Marked before the factory runs. A factory that selects its own pane again through the
    // reference it gets returns early here instead of making a second controller.
    m_tried[slot] = true;
    if (!m_factories[slot]) {
        return;
    }
    m_panes[slot] = m_factories[slot](*this);
    // A controller whose view is null stays in m_panes, so pane() still returns it although the
    // tab shows the placeholder.
    QWidget *view = m_panes[slot] ? m_panes[slot]->view() : nullptr;
    if (!view) {
        qWarning().noquote() << QStringLiteral("The %1 pane could not be made")
                                    .arg(QString::fromLatin1(kPanes[index].identifier));
        return;
    }
    QVBoxLayout *layout = m_pageLayouts[slot];
    // takeAt hands the layout item over but leaves the widget parented to the page, so both are
    // deleted. Without this the placeholder would stay beside the new view.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(view);
}

// Null for an unknown identifier, for a pane not yet selected, and for one that has no factory.
// The result belongs to this view and must not be deleted by the caller.
CCatalogPane *CCatalogTabView::pane(const QString &identifier) const
{
    const int index = indexOfIdentifier(identifier);
    return index >= 0 ? m_panes[size_t(index)].get() : nullptr;
}

// A request made before the pane exists is dropped, not kept for later, so the pane must be
// selected first. The picture and clipart versions behave the same.
void CCatalogTabView::selectContactsSubViewWithIdentifier(const QString &identifier)
{
    if (CCatalogPane *contacts = pane(QStringLiteral("contacts"))) {
        contacts->selectSubViewWithIdentifier(identifier);
    }
}

void CCatalogTabView::selectPictureSubViewWithIdentifier(const QString &identifier)
{
    if (CCatalogPane *picture = pane(QStringLiteral("picture"))) {
        picture->selectSubViewWithIdentifier(identifier);
    }
}

void CCatalogTabView::selectClipartSubViewWithIdentifier(const QString &identifier)
{
    if (CCatalogPane *clipart = pane(QStringLiteral("clipart"))) {
        clipart->selectSubViewWithIdentifier(identifier);
    }
}

QString CCatalogTabView::contactsSubViewWithIdentifier() const
{
    const CCatalogPane *contacts = pane(QStringLiteral("contacts"));
    return contacts ? contacts->subViewIdentifier() : QString();
}

QString CCatalogTabView::pictureSubViewWithIdentifier() const
{
    const CCatalogPane *picture = pane(QStringLiteral("picture"));
    return picture ? picture->subViewIdentifier() : QString();
}

QString CCatalogTabView::clipartSubViewWithIdentifier() const
{
    const CCatalogPane *clipart = pane(QStringLiteral("clipart"));
    return clipart ? clipart->subViewIdentifier() : QString();
}

bool CCatalogTabView::isMultipleSelection() const
{
    const CCatalogPane *contacts = pane(QStringLiteral("contacts"));
    return contacts && contacts->isMultipleSelection();
}

// No value means there is no contacts pane or it has no such list; an empty list means a list with
// nothing selected. Callers should keep the two apart.
std::optional<QList<Person>> CCatalogTabView::selectedPeople() const
{
    const CCatalogPane *contacts = pane(QStringLiteral("contacts"));
    return contacts ? contacts->selectedPeople() : std::nullopt;
}

} // namespace lw
