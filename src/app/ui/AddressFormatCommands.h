#pragma once
// AddressFormatCommands: the window's custom address formats. "customAddressFormatEditor:"
// (Format > Customize Address Panel…, the "Customize…" item of the address-template menus)
// opens the custom address-format editor (CACustAddrFormatEditorController, src/addressformat/
// ui) as a sheet on this window, made on first use and kept with the window.
// "changeAddressFormatWithCustomTemplateMarker:" (a custom format's menu item, or the editor's
// Apply) puts the stored custom format {"index", "title"} on the selected address blocks as
// one undo step; the blocks' fields then follow the format's rows and columns.

#include "WindowCommandSet.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMenu;

namespace lw {

class CACustAddrFormatEditorController;
class CAddressFormat;
class CFTAAddressPanel;

class AddressFormatCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;
    ~AddressFormatCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // Makes the editor on first use and shows it on its list face.
    CACustAddrFormatEditorController *openCustomAddressFormatEditor();
    CACustAddrFormatEditorController *editor() const { return m_editor; }
    // The stored custom format at `index` on the selected address blocks; false when there is
    // no such format or no block is selected.
    bool applyCustomFormat(int index, const QString &title);

    // Fills an address-template menu with the built-in templates, the custom formats and
    // "Customize…", routed items.
    static void fillTemplateMenu(QMenu *menu, const std::function<void(QAction *)> &adopt);

private:
    using Formats = std::vector<std::pair<CFTAAddressPanel *, std::shared_ptr<CAddressFormat>>>;
    std::vector<CFTAAddressPanel *> selectedBlocks() const;
    void setFormats(const Formats &formats);

    CACustAddrFormatEditorController *m_editor = nullptr;
};

} // namespace lw
