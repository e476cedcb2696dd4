#pragma once
// CCatalogTabView: the side catalog in the left side of a document window, one pane at a time
// of three: "contacts" (contact sources and print lists), "picture" (picture sources) and
// "clipart" (clip-art collections and Smart Shapes). A pane's controller (CCatalogPane) is made
// by its registered factory the first time the pane is selected, and kept; until a factory is
// registered, or when it makes no view, the pane shows a placeholder saying what will come.
// Every selection is remembered ("CVImportMediaItemId") so the next window opens on it.
//
// The window's toolbar and menus select panes by identifier and follow selectedPaneChanged.
// Owns the pane controllers. Main thread only.

#include "CCatalogPane.h"

#include <QStringList>
#include <QTabWidget>

#include <array>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace lw {

class CCatalogTabView : public QTabWidget
{
    Q_OBJECT
public:
    using PaneFactory = std::function<std::unique_ptr<CCatalogPane>(CCatalogTabView &)>;
    static constexpr int kPaneCount = 3;

    explicit CCatalogTabView(QWidget *parent = nullptr);
    ~CCatalogTabView() override;
    // The width the three tabs' titles need at the current font, so that the window opens the
    // panel wide enough under a larger desktop font instead of eliding "Contacts" to "Cont…"
    // (a user may still drag it narrower).
    int tabTitlesWidth() const;

    // "contacts", "picture", "clipart" by index; empty / -1 for anything else.
    static QString identifierAt(int index);
    static int indexOfIdentifier(const QString &identifier);

    // The factory new side catalogs use for a pane (an empty one removes it). Register at
    // start-up, before windows open.
    static void registerPaneFactory(const QString &identifier, PaneFactory factory);
    // This side catalog's factory for a pane, as long as that pane has not been made.
    void setPaneFactory(const QString &identifier, PaneFactory factory);
    // Whether this side catalog has a factory for the pane (registered or set).
    bool hasPaneFactory(const QString &identifier) const;

    // Selects a pane, making its controller first when needed, and remembers it. An index or
    // identifier that names no pane changes nothing.
    void selectTabViewItemAtIndex(int index);
    void selectTabViewWithIdentifier(const QString &identifier);
    QString selectedIdentifier() const { return identifierAt(currentIndex()); }

    // The pane's controller; null while the pane has never been selected.
    CCatalogPane *pane(const QString &identifier) const;

    // Sub-views of the panes; nothing / empty while the pane has never been shown.
    void selectContactsSubViewWithIdentifier(const QString &identifier);
    void selectPictureSubViewWithIdentifier(const QString &identifier);
    void selectClipartSubViewWithIdentifier(const QString &identifier);
    QString contactsSubViewWithIdentifier() const;
    QString pictureSubViewWithIdentifier() const;
    QString clipartSubViewWithIdentifier() const;
    // Several contacts are selected; false without a contacts pane.
    bool isMultipleSelection() const;
    // The contacts selected there, in the list's order; nothing without a contacts pane.
    std::optional<QList<Person>> selectedPeople() const;

signals:
    // The selected pane changed (by the tab bar or a call); its identifier.
    void selectedPaneChanged(const QString &identifier);

private:
    void paneSelected(int index);
    void makePane(int index);

    std::array<PaneFactory, kPaneCount> m_factories;
    std::array<std::unique_ptr<CCatalogPane>, kPaneCount> m_panes;
    std::array<QVBoxLayout *, kPaneCount> m_pageLayouts{};
    std::array<bool, kPaneCount> m_tried{};
    bool m_building = true;
};

} // namespace lw
