#pragma once
// LayoutChooser: the layout chooser without widgets, for one document type (0 labels,
// 1 envelopes, 45 postcards). It shows the shared stores of CATemplateFormat in three lists
// (predefined after filtering, custom, recently used), narrows the predefined list by the
// pop-up filters (manufacturer and paper size for labels, manufacturer for postcards, envelope
// type for envelopes) and the search text, keeps one selection per list with the rules that
// tie them together, and makes, duplicates, replaces and deletes custom layouts with unique
// names. The lists are the stores themselves, so every chooser of a type sees the others'
// edits; layouts are compared by identity (the same object). The stores reach the disk only
// through saveLayouts() and clearRecents(). After every filter run and selection change it
// posts "Update Next Button In Assistant" (object none). Main thread only.

#include "CATemplateFormat.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lw {

class LayoutChooser : public QObject
{
    Q_OBJECT
public:
    enum Tab { PredefinedTab = 0, CustomTab = 1, RecentTab = 2 };

    static const QString kUpdateNextButtonNotification; // "Update Next Button In Assistant"
    // User defaults of the stored pop-up choices (their titles).
    static const QString kLabelManufacturerKey;    // "FTLabelManufacturer"
    static const QString kLabelPaperSizeKey;       // "FTLabelPaperSize"
    static const QString kEnvelopeTypeKey;         // "FTEnvelopeType"
    static const QString kPostcardManufacturerKey; // "FTPostcardManufacturer"

    explicit LayoutChooser(QObject *parent = nullptr);
    ~LayoutChooser() override;

    // Binds to the three stores of `type` (loading them), clears the filters and selections
    // and lists every predefined layout. False, with every list empty, for another type.
    bool setDocumentType(documentType type);
    documentType docType() const { return m_type; }

    // ---- Filters. A filter the type has no pop-up for passes every layout.
    bool hasManufacturerPopup() const;
    bool hasPaperSizePopup() const;
    bool hasTypePopup() const;
    // Pop-up titles, first the localized "All": the predefined layouts' manufacturers in order
    // of first appearance ("Standard Papers" localized); the localized paper names of the
    // paper-size list, then "Other"; the envelopes' categories. Empty without the pop-up.
    QStringList manufacturerTitles() const;
    QStringList paperSizeTitles() const;
    QStringList typeTitles() const;
    // The manufacturer as the pop-up shows it.
    static QString manufacturerTitle(const QString &manufacturer);
    // The chosen title; "" (or the localized "All") lists all. Each runs updateFilteredAll.
    void setManufacturerFilter(const QString &title);
    void setPaperSizeFilter(const QString &title);
    void setTypeFilter(const QString &title);
    QString manufacturerFilter() const { return m_manufacturer; }
    QString paperSizeFilter() const { return m_paperSize; }
    QString typeFilter() const { return m_category; }
    // Takes the stored titles of the type's pop-ups ("All" when missing or not offered), then
    // updateFilteredAll. setPopups stores the chosen titles ("All" for none).
    void selectPopups();
    void setPopups() const;

    // The search text: rebuilds the filtered list. search() also selects the first listed
    // layout whose identifier begins with the text, ignoring case and a leading "0" of the
    // identifier unless the text begins with "0"; answers whether one was found.
    void setFilter(const QString &text);
    bool search(const QString &text);
    QString filterString() const { return m_filter; }
    // Rebuilds the filtered list; the selected predefined layout stays selected when still
    // listed, else the first row is (nothing for an empty list).
    void updateFilteredAll();

    // ---- Lists and selection.
    const LayoutList &layouts(Tab tab) const;
    std::shared_ptr<CATemplateFormat> layoutAt(Tab tab, int row) const;
    int rowOf(Tab tab, const CATemplateFormat *layout) const;
    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab);
    int selectedRow(Tab tab) const;
    std::shared_ptr<CATemplateFormat> selectedLayout(Tab tab) const;
    // The user's selection of `row` (-1: none) in a list, with its effect on the other two:
    // a custom layout selects itself in the recent list (or clears it) and clears the
    // predefined one; a recent layout selects itself in the predefined list (clearing the
    // custom one) or else in the custom list; a predefined layout selects itself in the recent
    // list (or clears it) and clears the custom one.
    void selectRow(Tab tab, int row);
    // A copy of the layout selected in the list of the current tab; null without one.
    std::shared_ptr<CATemplateFormat> getSelectedFormat() const;

    // Button states: "Create Custom" while a predefined layout other than a label roll is
    // selected; Duplicate, Edit and Delete while a custom layout is; "Use Window" while the
    // selected predefined layout has a window.
    bool canCreateCustom() const;
    bool canEditCustom() const;
    bool canUseWindow() const;
    bool useWindow() const { return m_useWindow; }
    void setUseWindow(bool on);
    // The model names of getSelectedFormat, one a line, "/" written ", ".
    QString modelsText() const;

    // ---- Custom layouts.
    // The copy "Create Custom" starts from: named "<ID> Copy" made unique, no description,
    // not predefined.
    std::shared_ptr<CATemplateFormat> newCustomLayout(const CATemplateFormat &start) const;
    // Stores a copy of `layout`: appended with `createNew`, else in place of the selected
    // custom layout (appended when none is selected); selects it on the custom list and
    // answers the stored layout.
    std::shared_ptr<CATemplateFormat> addLayout(const CATemplateFormat &layout, bool createNew);
    // A copy of the selected custom layout, named uniquely from its identifier, right after
    // it, selected. False without a custom selection.
    bool duplicateSelectedCustom();
    // Removes the selected custom layout from the recent and custom lists and selects the row
    // of the same index (or the last). False without a custom selection.
    bool deleteSelectedCustom();
    // Empties the type's recent list and stores it.
    bool clearRecents();
    // Writes the type's custom and recent lists; false when one could not be written.
    bool saveLayouts() const;

    // ---- Choosing.
    // The layout OK gives the document, after moving the chosen one to the front of the
    // recent list (selected there): a copy of a predefined layout (its window flag from
    // useWindow when given: on exactly while "Use Window" is enabled and on), the stored
    // custom layout itself, or a copy of a recent one without its window. Null without a
    // selection on the current tab.
    std::shared_ptr<CATemplateFormat> takeChosenLayout(std::optional<bool> useWindowControl);
    // Selects a document's layout: a predefined one on the predefined list when listed (the
    // window switch following it); one found nowhere joins the custom list first; a custom
    // one shows on the Custom tab.
    void selectDocumentLayout(const CATemplateFormat &documentLayout, bool predefined);
    // The assistant's start: `start` when listed, else the first predefined row; window off.
    void selectStartLayout(const CATemplateFormat *start);

signals:
    // The content of a list changed (rows added, removed or replaced).
    void listsChanged();
    // A selection, the tab, the window switch or a button state may have changed.
    void selectionChanged();

private:
    void applySelectionRules(Tab tab);
    void setSelected(Tab tab, const std::shared_ptr<CATemplateFormat> &layout);
    void selectionDidChange(Tab tab);
    bool passesPopups(const CATemplateFormat &layout) const;
    bool matchesFilter(const CATemplateFormat &layout, const QStringList &words) const;
    void moveToFrontOfRecent(const std::shared_ptr<CATemplateFormat> &layout);
    LayoutList *mutableList(Tab tab) const;
    QString storedTitle(const QString &key, const QStringList &titles) const;

    documentType m_type = -1;
    LayoutList *m_predef = nullptr;
    LayoutList *m_custom = nullptr;
    LayoutList *m_recent = nullptr;
    LayoutList m_filtered;
    LayoutList m_empty;
    std::shared_ptr<CATemplateFormat> m_selected[3];
    Tab m_tab = PredefinedTab;
    QString m_manufacturer;
    QString m_paperSize;
    QString m_category;
    QString m_filter;
    bool m_useWindow = false;
};

} // namespace lw
