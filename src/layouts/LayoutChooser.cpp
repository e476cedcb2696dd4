#include "LayoutChooser.h"

#include "CAPageSizeFormats.h"
#include "FTDocumentTypes.h"
#include "LayoutEditorRules.h"
#include "NotificationCenter.h"
#include "Strings.h"
#include "UserDefaults.h"

namespace lw {

const QString LayoutChooser::kUpdateNextButtonNotification =
    QStringLiteral("Update Next Button In Assistant");
const QString LayoutChooser::kLabelManufacturerKey = QStringLiteral("FTLabelManufacturer");
const QString LayoutChooser::kLabelPaperSizeKey = QStringLiteral("FTLabelPaperSize");
const QString LayoutChooser::kEnvelopeTypeKey = QStringLiteral("FTEnvelopeType");
const QString LayoutChooser::kPostcardManufacturerKey = QStringLiteral("FTPostcardManufacturer");

namespace {

QString allTitle()
{
    return Strings::vm(QStringLiteral("All"));
}

// "" for the "All" entry, so a filter is either off or a real title.
QString filterTitle(const QString &title)
{
    return title == allTitle() ? QString() : title;
}

bool containsIgnoringCase(const QString &field, const QString &word)
{
    return !field.isEmpty() && field.contains(word, Qt::CaseInsensitive);
}

bool beginsWithSearchText(const QString &id, const QString &text)
{
    // "5160" finds "05160"; "05" compares from the first character.
    const bool skipZero = !text.startsWith(u'0') && id.startsWith(u'0');
    return QStringView(id).mid(skipZero ? 1 : 0).startsWith(text, Qt::CaseInsensitive);
}

} // namespace

LayoutChooser::LayoutChooser(QObject *parent) : QObject(parent) {}

LayoutChooser::~LayoutChooser() = default;

bool LayoutChooser::setDocumentType(documentType type)
{
    m_type = type;
    m_predef = CATemplateFormat::predefLayouts(type);
    m_custom = CATemplateFormat::customLayouts(type);
    m_recent = CATemplateFormat::recentLayoutsCreating(type);
    const bool bound = m_predef && m_custom && m_recent;
    if (!bound) {
        m_predef = m_custom = m_recent = nullptr;
    }
    for (auto &selected : m_selected) {
        selected.reset();
    }
    m_tab = PredefinedTab;
    m_manufacturer.clear();
    m_paperSize.clear();
    m_category.clear();
    m_filter.clear();
    m_useWindow = false;
    updateFilteredAll();
    emit listsChanged();
    return bound;
}

// ---- Filters -------------------------------------------------------------------------------

bool LayoutChooser::hasManufacturerPopup() const
{
    return m_type == documentTypeLabel || m_type == documentTypePostcard;
}

bool LayoutChooser::hasPaperSizePopup() const
{
    return m_type == documentTypeLabel;
}

bool LayoutChooser::hasTypePopup() const
{
    return m_type == documentTypeEnvelope;
}

QString LayoutChooser::manufacturerTitle(const QString &manufacturer)
{
    if (manufacturer == QLatin1String("Standard Papers")) {
        return Strings::vm(manufacturer);
    }
    return manufacturer;
}

QStringList LayoutChooser::manufacturerTitles() const
{
    if (!hasManufacturerPopup()) {
        return {};
    }
    QStringList titles{allTitle()};
    for (const auto &layout : m_predef ? *m_predef : m_empty) {
        const QString title = manufacturerTitle(layout->Manufacturer());
        if (!layout->Manufacturer().isEmpty() && !titles.contains(title)) {
            titles.append(title);
        }
    }
    return titles;
}

QStringList LayoutChooser::paperSizeTitles() const
{
    if (!hasPaperSizePopup()) {
        return {};
    }
    QStringList titles{allTitle()};
    if (const QList<CAPageSizeFormat> *sizes = CAPageSizeFormats::sharedPageSizeFormats()) {
        for (const CAPageSizeFormat &size : *sizes) {
            if (!size.getId().isEmpty()) {
                titles.append(CAPageSizeFormats::getLocalizedIdFromString(size.getId()));
            }
        }
    }
    titles.append(Strings::vm(QStringLiteral("Other")));
    titles.removeDuplicates();
    return titles;
}

QStringList LayoutChooser::typeTitles() const
{
    if (!hasTypePopup()) {
        return {};
    }
    QStringList titles{allTitle()};
    for (const auto &layout : m_predef ? *m_predef : m_empty) {
        if (layout->getDocumentType() == documentTypeEnvelope && !layout->Category().isEmpty() &&
            !titles.contains(layout->Category())) {
            titles.append(layout->Category());
        }
    }
    return titles;
}

void LayoutChooser::setManufacturerFilter(const QString &title)
{
    m_manufacturer = filterTitle(title);
    updateFilteredAll();
}

void LayoutChooser::setPaperSizeFilter(const QString &title)
{
    m_paperSize = filterTitle(title);
    updateFilteredAll();
}

void LayoutChooser::setTypeFilter(const QString &title)
{
    m_category = filterTitle(title);
    updateFilteredAll();
}

QString LayoutChooser::storedTitle(const QString &key, const QStringList &titles) const
{
    const QString stored = UserDefaults::shared().string(key);
    return titles.contains(stored) ? filterTitle(stored) : QString();
}

void LayoutChooser::selectPopups()
{
    if (m_type == documentTypeLabel) {
        m_manufacturer = storedTitle(kLabelManufacturerKey, manufacturerTitles());
        m_paperSize = storedTitle(kLabelPaperSizeKey, paperSizeTitles());
    } else if (m_type == documentTypeEnvelope) {
        m_category = storedTitle(kEnvelopeTypeKey, typeTitles());
    } else if (m_type == documentTypePostcard) {
        m_manufacturer = storedTitle(kPostcardManufacturerKey, manufacturerTitles());
    }
    updateFilteredAll();
}

void LayoutChooser::setPopups() const
{
    UserDefaults &defaults = UserDefaults::shared();
    const auto title = [](const QString &filter) { return filter.isEmpty() ? allTitle() : filter; };
    if (m_type == documentTypeLabel) {
        defaults.setString(kLabelManufacturerKey, title(m_manufacturer));
        defaults.setString(kLabelPaperSizeKey, title(m_paperSize));
    } else if (m_type == documentTypeEnvelope) {
        defaults.setString(kEnvelopeTypeKey, title(m_category));
    } else if (m_type == documentTypePostcard) {
        defaults.setString(kPostcardManufacturerKey, title(m_manufacturer));
    } else {
        return;
    }
    defaults.save();
}

bool LayoutChooser::passesPopups(const CATemplateFormat &layout) const
{
    if (hasManufacturerPopup() && !m_manufacturer.isEmpty() &&
        manufacturerTitle(layout.Manufacturer()) != m_manufacturer) {
        return false;
    }
    if (hasTypePopup() && !m_category.isEmpty() &&
        layout.getDocumentType() == documentTypeEnvelope && layout.Category() != m_category) {
        return false;
    }
    if (hasPaperSizePopup() && !m_paperSize.isEmpty() &&
        CAPageSizeFormats::getLocalizedIdFromString(layout.PageSize()) != m_paperSize) {
        return false;
    }
    return layout.isPredef();
}

bool LayoutChooser::matchesFilter(const CATemplateFormat &layout, const QStringList &words) const
{
    for (const QString &word : words) {
        if (word.isEmpty()) {
            continue; // two blanks in a row match nothing
        }
        if (containsIgnoringCase(layout.ID(), word) ||
            containsIgnoringCase(layout.Manufacturer(), word) ||
            containsIgnoringCase(layout.sizeString(), word)) {
            return true;
        }
        if (const QStringList *models = layout.modelsArray()) {
            for (const QString &model : *models) {
                if (containsIgnoringCase(model, word)) {
                    return true;
                }
            }
        }
    }
    return false;
}

void LayoutChooser::setFilter(const QString &text)
{
    m_filter = text;
    updateFilteredAll();
}

bool LayoutChooser::search(const QString &text)
{
    setFilter(text);
    if (text.isEmpty()) {
        return false;
    }
    for (int row = 0; row < m_filtered.size(); ++row) {
        if (beginsWithSearchText(m_filtered[row]->ID(), text)) {
            selectRow(PredefinedTab, row);
            return true;
        }
    }
    return false;
}

void LayoutChooser::updateFilteredAll()
{
    const std::shared_ptr<CATemplateFormat> remembered = m_selected[PredefinedTab];
    m_filtered.clear();
    const QStringList words = m_filter.split(u' ');
    for (const auto &layout : m_predef ? *m_predef : m_empty) {
        if (passesPopups(*layout) && (m_filter.isEmpty() || matchesFilter(*layout, words))) {
            m_filtered.append(layout);
        }
    }
    emit listsChanged();
    if (remembered) {
        m_selected[PredefinedTab] = m_filtered.contains(remembered) ? remembered
                                    : m_filtered.isEmpty()          ? nullptr
                                                                    : m_filtered.first();
    }
    if (m_selected[PredefinedTab]) {
        applySelectionRules(m_tab);
    }
    selectionDidChange(PredefinedTab);
}

// ---- Lists and selection -------------------------------------------------------------------

LayoutList *LayoutChooser::mutableList(Tab tab) const
{
    switch (tab) {
    case CustomTab:
        return m_custom;
    case RecentTab:
        return m_recent;
    default:
        return nullptr;
    }
}

const LayoutList &LayoutChooser::layouts(Tab tab) const
{
    if (tab == PredefinedTab) {
        return m_filtered;
    }
    const LayoutList *list = mutableList(tab);
    return list ? *list : m_empty;
}

std::shared_ptr<CATemplateFormat> LayoutChooser::layoutAt(Tab tab, int row) const
{
    const LayoutList &list = layouts(tab);
    return row >= 0 && row < list.size() ? list[row] : nullptr;
}

int LayoutChooser::rowOf(Tab tab, const CATemplateFormat *layout) const
{
    if (!layout) {
        return -1;
    }
    const LayoutList &list = layouts(tab);
    for (int row = 0; row < list.size(); ++row) {
        if (list[row].get() == layout) {
            return row;
        }
    }
    return -1;
}

void LayoutChooser::setCurrentTab(Tab tab)
{
    if (tab < PredefinedTab || tab > RecentTab || tab == m_tab) {
        return;
    }
    m_tab = tab;
    applySelectionRules(tab);
    selectionDidChange(tab);
}

int LayoutChooser::selectedRow(Tab tab) const
{
    return rowOf(tab, m_selected[tab].get());
}

std::shared_ptr<CATemplateFormat> LayoutChooser::selectedLayout(Tab tab) const
{
    return selectedRow(tab) >= 0 ? m_selected[tab] : nullptr;
}

void LayoutChooser::setSelected(Tab tab, const std::shared_ptr<CATemplateFormat> &layout)
{
    m_selected[tab] = rowOf(tab, layout.get()) >= 0 ? layout : nullptr;
}

void LayoutChooser::selectRow(Tab tab, int row)
{
    if (tab < PredefinedTab || tab > RecentTab) {
        return;
    }
    setSelected(tab, layoutAt(tab, row));
    applySelectionRules(tab);
    selectionDidChange(tab);
}

void LayoutChooser::applySelectionRules(Tab tab)
{
    const std::shared_ptr<CATemplateFormat> layout = selectedLayout(tab);
    if (!layout) {
        return;
    }
    switch (tab) {
    case CustomTab:
        setSelected(RecentTab, layout);
        m_selected[PredefinedTab].reset();
        break;
    case RecentTab:
        if (rowOf(PredefinedTab, layout.get()) >= 0) {
            setSelected(PredefinedTab, layout);
            m_selected[CustomTab].reset();
        } else {
            m_selected[PredefinedTab].reset();
            if (rowOf(CustomTab, layout.get()) >= 0) {
                setSelected(CustomTab, layout);
            }
        }
        break;
    case PredefinedTab:
        setSelected(RecentTab, layout);
        m_selected[CustomTab].reset();
        break;
    }
}

void LayoutChooser::selectionDidChange(Tab)
{
    emit selectionChanged();
    NotificationCenter::shared().post(kUpdateNextButtonNotification);
}

std::shared_ptr<CATemplateFormat> LayoutChooser::getSelectedFormat() const
{
    const std::shared_ptr<CATemplateFormat> layout = selectedLayout(m_tab);
    return layout ? layout->copy() : nullptr;
}

bool LayoutChooser::canCreateCustom() const
{
    const auto layout = selectedLayout(PredefinedTab);
    return layout && !layout->isLabelRoll();
}

bool LayoutChooser::canEditCustom() const
{
    return selectedLayout(CustomTab) != nullptr;
}

bool LayoutChooser::canUseWindow() const
{
    const auto layout = selectedLayout(PredefinedTab);
    return layout && layout->hasWindow();
}

void LayoutChooser::setUseWindow(bool on)
{
    if (m_useWindow != on) {
        m_useWindow = on;
        emit selectionChanged();
    }
}

QString LayoutChooser::modelsText() const
{
    const std::shared_ptr<CATemplateFormat> layout = selectedLayout(m_tab);
    const QStringList *models = layout ? layout->modelsArray() : nullptr;
    QString text;
    for (const QString &model : models ? *models : QStringList()) {
        text += QString(model).replace(u'/', QStringLiteral(", ")) + u'\n';
    }
    return text;
}

// ---- Custom layouts ------------------------------------------------------------------------

std::shared_ptr<CATemplateFormat>
LayoutChooser::newCustomLayout(const CATemplateFormat &start) const
{
    std::shared_ptr<CATemplateFormat> layout = start.copy();
    layout->setID(
        generateName(start.ID() + u' ' + Strings::vm(QStringLiteral("Copy")), layouts(CustomTab)));
    layout->setDescription(QString());
    layout->setPredef(false);
    return layout;
}

std::shared_ptr<CATemplateFormat> LayoutChooser::addLayout(const CATemplateFormat &layout,
                                                           bool createNew)
{
    if (!m_custom) {
        return nullptr;
    }
    std::shared_ptr<CATemplateFormat> stored = layout.copy();
    const int replaced = selectedRow(CustomTab);
    // Replacing without a selected custom layout has nothing to replace: keep the edit.
    if (createNew || replaced < 0) {
        m_custom->append(stored);
    } else {
        (*m_custom)[replaced] = stored;
    }
    emit listsChanged();
    setSelected(CustomTab, stored);
    applySelectionRules(CustomTab);
    selectionDidChange(CustomTab);
    return stored;
}

bool LayoutChooser::duplicateSelectedCustom()
{
    const int row = selectedRow(CustomTab);
    if (row < 0) {
        return false;
    }
    std::shared_ptr<CATemplateFormat> copy = (*m_custom)[row]->copy();
    copy->setID(generateName(copy->ID(), *m_custom));
    m_custom->insert(row + 1, copy);
    emit listsChanged();
    selectRow(CustomTab, row + 1);
    return true;
}

bool LayoutChooser::deleteSelectedCustom()
{
    const int row = selectedRow(CustomTab);
    if (row < 0) {
        return false;
    }
    const std::shared_ptr<CATemplateFormat> layout = (*m_custom)[row];
    m_recent->removeAll(layout);
    m_custom->removeAt(row);
    for (auto &selected : m_selected) {
        if (selected == layout) {
            selected.reset();
        }
    }
    emit listsChanged();
    selectRow(CustomTab, m_custom->isEmpty() ? -1 : qMin(row, int(m_custom->size()) - 1));
    return true;
}

bool LayoutChooser::clearRecents()
{
    if (!m_recent) {
        return false;
    }
    m_recent->clear();
    m_selected[RecentTab].reset();
    emit listsChanged();
    selectionDidChange(RecentTab);
    return CATemplateFormat::saveRecentLayouts(m_type);
}

bool LayoutChooser::saveLayouts() const
{
    if (!m_custom) {
        return false;
    }
    const bool custom = CATemplateFormat::saveCustomLayouts(m_type);
    return CATemplateFormat::saveRecentLayouts(m_type) && custom;
}

// ---- Choosing ------------------------------------------------------------------------------

void LayoutChooser::moveToFrontOfRecent(const std::shared_ptr<CATemplateFormat> &layout)
{
    m_recent->removeAll(layout);
    m_recent->prepend(layout);
    emit listsChanged();
    m_selected[RecentTab] = layout;
}

std::shared_ptr<CATemplateFormat>
LayoutChooser::takeChosenLayout(std::optional<bool> useWindowControl)
{
    const std::shared_ptr<CATemplateFormat> layout = selectedLayout(m_tab);
    if (!layout) {
        return nullptr;
    }
    const bool windowOn = canUseWindow() && m_useWindow;
    moveToFrontOfRecent(layout);
    std::shared_ptr<CATemplateFormat> chosen = layout;
    if (m_tab == PredefinedTab) {
        chosen = layout->copy();
        if (useWindowControl) {
            chosen->setHasWindow(*useWindowControl && windowOn);
        }
    } else if (m_tab == RecentTab) {
        chosen = layout->copy();
        chosen->setHasWindow(false);
    }
    selectionDidChange(RecentTab);
    return chosen;
}

void LayoutChooser::selectDocumentLayout(const CATemplateFormat &documentLayout, bool predefined)
{
    if (!m_custom) {
        return;
    }
    m_selected[CustomTab].reset();
    m_selected[PredefinedTab].reset();
    if (predefined) {
        const auto found = CATemplateFormat::findPredefLayout(m_type, documentLayout);
        if (found && rowOf(PredefinedTab, found.get()) >= 0) {
            setSelected(PredefinedTab, found);
            applySelectionRules(PredefinedTab);
            m_useWindow = documentLayout.hasWindow();
        }
        if (found) {
            selectionDidChange(PredefinedTab);
            return;
        }
    }
    std::shared_ptr<CATemplateFormat> found =
        CATemplateFormat::findCustomLayout(m_type, documentLayout);
    if (!found) {
        addLayout(documentLayout, true);
        found = CATemplateFormat::findCustomLayout(m_type, documentLayout);
        if (!found) {
            return;
        }
    }
    m_tab = CustomTab;
    m_selected[PredefinedTab].reset();
    setSelected(CustomTab, found);
    applySelectionRules(CustomTab);
    selectionDidChange(CustomTab);
}

void LayoutChooser::selectStartLayout(const CATemplateFormat *start)
{
    m_useWindow = false;
    const int row = rowOf(PredefinedTab, start);
    selectRow(PredefinedTab, row >= 0 ? row : (m_filtered.isEmpty() ? -1 : 0));
}

} // namespace lw
