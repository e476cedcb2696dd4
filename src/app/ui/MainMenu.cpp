/*
 * Builds the menu bar of one window and keeps its items enabled, checked and titled to match the
 * program's state. Routed items carry a selector that ActionRouter performs and validates; bound
 * items follow a key path through MenuItemBinding; choice items are radio submenus on the selected
 * objects. The constructor makes the tree once, and setBindingRoot and setInspectorController
 * later point the bindings at their objects. States are refreshed when the router's chain changes,
 * when a menu opens and, for routed items, just before a shortcut is matched. Changing lists, such
 * as recent documents and windows, are refilled inside their existing menus.
 */
#include "MainMenu.h"

#include "AComponent.h"
#include "ActionRouter.h"
#include "AddressCommands.h"
#include "ActionTarget.h"
#include "AddressFormatCommands.h"
#include "CCEnvironment.h"
#include "KeyValue.h"
#include "MenuBuilders.h"
#include "MenuMnemonics.h"
#include "MergeFieldVocabulary.h"
#include "RadioMenuItem.h"
#include "RecentDocuments.h"
#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lw {

namespace {

const QString kSelectedObjects = QStringLiteral("selectedComponentsController.selectedObjects");

QString withEllipsis(const QString &title)
{
    return title + QChar(0x2026);
}

QString applicationName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Labelwright") : name;
}

QString withAppName(const QString &format)
{
    // Every "%@" is replaced, so "Quit %@" becomes "Quit" followed by the application's name.
    QString s = format;
    return s.replace(QStringLiteral("%@"), applicationName());
}

// A literal "&" in a title; Qt would take it for a mnemonic.
QString menuText(const QString &title)
{
    QString s = title;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Key path below the window controller of a W(".key") or S(".key") item.
QString windowKey(const QString &key)
{
    // The leading dot is cut off, because the window controller is itself the binding root:
    // ".cropMode" becomes "cropMode".
    return key.mid(1);
}

QString selectionKey(const QString &key)
{
    // Here the dot stays as the joint: ".hasShadow" becomes
    // "selectedComponentsController.selectedObjects.hasShadow".
    return kSelectedObjects + key;
}

} // namespace

// Adds the items of the tree to the current menu; remembers routed, bound and choice items.
class MainMenu::Builder
{
public:
    explicit Builder(MainMenu &owner) : m(owner) {}

    QMenu *top(const QString &title, int tag = 0)
    {
        auto *menu = m.menuBar()->addMenu(menuText(title));
        // Tag 0 means "no tag", so a top menu cannot be given 0 as a tag of its own.
        if (tag) {
            setActionTag(menu->menuAction(), tag);
        }
        registerMenu(menu);
        current = menu;
        return menu;
    }

    QMenu *sub(const QString &title)
    {
        // The new submenu does not become the current one; use in() to fill it. A top menu must
        // have been opened first, since current is null until then.
        auto *menu = current->addMenu(menuText(title));
        registerMenu(menu);
        return menu;
    }

    // Runs `fill` with `menu` as the current menu.
    template <typename F> void in(QMenu *menu, F fill)
    {
        // The former menu is put back after filling, so calls nest: Font holds Kern, and the items
        // that follow Kern land in Font again.
        QMenu *saved = current;
        current = menu;
        fill();
        current = saved;
    }

    void sep() { current->addSeparator(); }

    QAction *cmd(const QString &title, const QString &selector, const char *key = nullptr,
                 int tag = 0, bool showsState = false)
    {
        QAction *a =
            menuItem(menuText(title), selector, nullptr, keyOf(key), showsState, tag, current);
        current->addAction(a);
        // Adopting connects the trigger to the router and puts the item on the list that
        // validateAll and the shortcut filter go through. Without it the item would show but do
        // nothing.
        m.adoptRouted(a);
        return a;
    }

    QAction *bound(const QString &title, const QString &keyPath, const char *key = nullptr,
                   bool showsState = false)
    {
        // The item starts with whatever root is set at this moment. It is remembered in m_bound so
        // that setBindingRoot can point it at another one.
        QAction *a =
            boundMenuItem(menuText(title), m.m_root, keyPath, keyOf(key), showsState, {}, current);
        current->addAction(a);
        m.m_bound.append(a);
        return a;
    }

    QAction *toggle(const QString &yes, const QString &no, const QString &keyPath,
                    const char *key = nullptr)
    {
        QAction *a =
            toggleMenuItem(menuText(yes), menuText(no), m.m_root, keyPath, keyOf(key), current);
        current->addAction(a);
        m.m_bound.append(a);
        return a;
    }

    RadioMenuItem *choice(const QString &title, const QString &key, const QVariantList &entries)
    {
        RadioMenuItem *item =
            radioMenuItem(menuText(title), m.m_root, selectionKey(key), entries, current);
        current->addAction(item);
        // Its choices get their keyboard letters when they open, as every menu does.
        m.m_menus.append(item->choices());
        // Stored under the key as given, with its dot, not under the full path. choiceItem
        // therefore has to be asked for ".textAlignment".
        m.m_choices.insert(key, item);
        return item;
    }

    // A further key for the same item (the first one is what the menu shows).
    static QAction *alsoKey(QAction *a, const char *key)
    {
        // setShortcuts replaces the whole list, and only the primary key is carried over. A second
        // call on the same item would lose the key added by the first.
        a->setShortcuts({a->shortcut(), keyOf(key)});
        return a;
    }

    static QKeySequence keyOf(const char *key)
    {
        // PortableText reads names such as "Ctrl" and "Alt" the same way in every user language. A
        // null key gives an empty sequence, that is, no shortcut.
        return key ? QKeySequence(QString::fromLatin1(key), QKeySequence::PortableText)
                   : QKeySequence();
    }

    // The menu that receives new items. top() moves it to the menu just made and leaves it there,
    // so the order of calls in the constructor is the order of the menus.
    QMenu *current = nullptr;

private:
    void registerMenu(QMenu *menu)
    {
        m.m_menus.append(menu);
        MainMenu *owner = &m; // the builder lives only while the menu is built
        // Connected as soon as the menu exists, so it runs before handlers added later to the same
        // signal. Whatever those handlers add to the menu must be validated by them.
        connect(menu, &QMenu::aboutToShow, owner, [owner, menu] { owner->validateMenu(menu); });
    }

    MainMenu &m;
};

// Builds the tree first and then connects what depends on it: the recent list, the router's
// signal, the keyboard letters, F10 and the event filter, with one full validation at the end. The
// window must not be null, since its menu bar and its actions are used without a test; it also
// becomes the parent when none is given.
MainMenu::MainMenu(QMainWindow *window, ActionRouter *router, QObject *parent)
    : QObject(parent ? parent : window), m_window(window), m_router(router)
{
    // Short forms for the tree below: cc and vm look a title up through Strings, the forms ending
    // in E add an ellipsis, W and S make key paths below the window and the selected objects, and
    // asIs takes a text without looking it up.
    const auto cc = [](const char *key) { return Strings::cc(QString::fromUtf8(key)); };
    const auto vm = [](const char *key) { return Strings::vm(QString::fromUtf8(key)); };
    const auto ccE = [&](const char *key) { return withEllipsis(cc(key)); };
    const auto vmE = [&](const char *key) { return withEllipsis(vm(key)); };
    const auto W = [](const char *key) { return windowKey(QString::fromLatin1(key)); };
    const auto S = [](const char *key) { return selectionKey(QString::fromLatin1(key)); };
    const auto asIs = [](const char *text) { return QString::fromUtf8(text); };

    Builder b(*this);

    // File
    b.top(cc("File (MenuItem)"));
    // Three items share this selector and differ only in their tag, 0, 1 and 2, which is what
    // tells label, envelope and postcard apart.
    b.cmd(vm("New Label"), QStringLiteral("newDocument:"), "Ctrl+N", 0);
    b.cmd(vm("New Envelope"), QStringLiteral("newDocument:"), "Ctrl+Alt+N", 1);
    // The desktop keeps the Super key for itself: the Control-key form first.
    Builder::alsoKey(
        b.cmd(vm("New Postcard"), QStringLiteral("newDocument:"), "Ctrl+Shift+Alt+N", 2),
        "Ctrl+Meta+N");
    b.cmd(ccE("New from Assistant"), QStringLiteral("runAssistant:"), "Ctrl+Shift+N");
    b.cmd(ccE("Open"), QStringLiteral("openDocument:"), "Ctrl+O");
    // The desktop keeps no recent-documents menu for us, so the menu is always ours.
    m_recentMenu = b.sub(cc("Open Recent"));
    b.sep();
    b.cmd(cc("Close"), QStringLiteral("performClose:"), "Ctrl+W");
    b.cmd(cc("Save"), QStringLiteral("saveDocument:"), "Ctrl+S");
    b.cmd(ccE("Save As"), QStringLiteral("saveDocumentAs:"), "Ctrl+Shift+S");
    b.cmd(ccE("Save as Template"), QStringLiteral("saveDocumentAsTemplate:"), "Ctrl+Shift+Alt+S");
    b.cmd(ccE("Export"), QStringLiteral("saveDocumentTo:"), "Ctrl+Alt+E");
    b.cmd(cc("Revert to Saved"), QStringLiteral("revertDocumentToSaved:"));
    b.sep();
    b.in(b.sub(vm("Import Contacts")), [&] {
        b.cmd(vmE("From Text File"), QStringLiteral("importContactsFromTextFile:"));
        b.cmd(vmE("From vCard File"), QStringLiteral("importContactsFromVCardFile:"));
    });
    b.sep();
    b.bound(ccE("Change Layout"), W(".openChangeLayoutDialog"));
    b.sep();
    b.bound(cc("Update Linked Data"), W(".updateLinkedData"));
    b.sep();
    b.cmd(ccE("Calibrate Printer"), QStringLiteral("calibratePrinter:"));
    // The same selector as Print below; tag 1 marks the merge and tag 0 the plain print.
    b.cmd(vmE("Merge Printing"), QStringLiteral("printDocument:"), nullptr, 1);
    b.cmd(ccE("Print"), QStringLiteral("printDocument:"), "Ctrl+P", 0);
    b.sep();
    b.cmd(withAppName(cc("Quit %@")), QStringLiteral("terminate:"), "Ctrl+Q");

    // Edit
    b.top(cc("Edit (MenuItem)"));
    b.cmd(cc("Undo"), QStringLiteral("undo:"), "Ctrl+Z");
    b.cmd(cc("Redo"), QStringLiteral("redo:"), "Ctrl+Shift+Z");
    b.sep();
    b.cmd(cc("Cut"), QStringLiteral("cut:"), "Ctrl+X");
    b.cmd(cc("Copy"), QStringLiteral("copy:"), "Ctrl+C");
    b.cmd(cc("Paste"), QStringLiteral("paste:"), "Ctrl+V");
    b.cmd(vmE("Paste as Address"), QStringLiteral("pasteAddress:"), "Ctrl+Alt+V");
    b.cmd(cc("Paste and Match Style"), QStringLiteral("pasteAsPlainText:"), "Ctrl+Shift+Alt+V");
    b.cmd(cc("Duplicate"), QStringLiteral("duplicate:"), "Ctrl+D");
    b.cmd(cc("Delete"), QStringLiteral("delete:"), "Backspace");
    if (CCEnvironment::showGlyphoraInterfaceElements()) {
        b.cmd(cc("Edit in Glyphora 2"), QStringLiteral("editLinkBackItems:"));
    }
    b.sep();
    b.in(b.sub(cc("Find")), [&] {
        // One selector serves the four find items, so the tag must stay with its title: 1 opens
        // the search, 2 and 3 step forward and back, 7 takes the selection as the search text.
        const QString find = QStringLiteral("performFindPanelAction:");
        b.cmd(ccE("Find"), find, "Ctrl+F", 1);
        b.cmd(cc("Find Next"), find, "Ctrl+G", 2);
        b.cmd(cc("Find Previous"), find, "Ctrl+Shift+G", 3);
        b.cmd(cc("Use Selection for Find"), find, "Ctrl+E", 7);
        b.cmd(cc("Jump to Selection"), QStringLiteral("centerSelectionInVisibleArea:"), "Ctrl+J");
    });
    b.in(b.sub(cc("Spelling")), [&] {
        b.cmd(ccE("Spelling"), QStringLiteral("showGuessPanel:"), "Ctrl+:");
        b.cmd(cc("Check Spelling"), QStringLiteral("checkSpelling:"), "Ctrl+;");
        b.cmd(cc("Check Spelling as You Type"), QStringLiteral("toggleContinuousSpellChecking:"),
              nullptr, 0, true);
    });
    b.sep();
    b.cmd(cc("Select All"), QStringLiteral("selectAll:"), "Ctrl+A");
    b.sep();
    b.bound(vmE("Find in Google Maps"), W(".searchInGoogleMaps"));
    b.cmd(ccE("Search Images on the Internet"), QStringLiteral("setSearchInternet:"));
    b.sep();
    b.cmd(ccE("Preferences"), QStringLiteral("showWindow:"), "Ctrl+,");

    // Insert
    b.top(cc("Insert"), 200);
    b.cmd(cc("Vertical Guide"), QStringLiteral("addCenteredVerticalLayoutGuideline:"));
    b.cmd(cc("Horizontal Guide"), QStringLiteral("addCenteredHorizontalLayoutGuideline:"));
    b.sep();
    b.in(b.sub(vm("Address Panel")), [&] {
        b.cmd(vm("Sender"), QStringLiteral("addressFrom:"), "Ctrl+Alt+S");
        b.cmd(vm("Recipient"), QStringLiteral("addressTo:"), "Ctrl+Alt+R");
    });
    b.sub(cc("Barcode")); // one item per barcode type, filled by the barcode issue
    b.in(b.sub(vm("Personal Data Field")), [&] {
        const QList<MergeFieldItem> fields = MergeFieldVocabulary::textCategoryTypes();
        const auto add = [&](qsizetype from, qsizetype to, bool separators) {
            // Both ends are included, and a list shorter than expected simply ends the loop.
            // Separator entries are turned into menu separators only when asked for.
            for (qsizetype i = from; i <= to && i < fields.size(); ++i) {
                if (separators && fields[i].isSeparator()) {
                    b.sep();
                    continue;
                }
                QAction *a = b.cmd(fields[i].lname, QStringLiteral("insertAddressField:"));
                setActionRepresentedObject(a, int(fields[i].id));
            }
        };
        add(0, 17, true);
        // The ranges are positions in the vocabulary's list, not field ids, so inserting or
        // removing a field there means adjusting every range after it. Positions 24, 36, 42 and 46
        // lie between two groups and get no item.
        const struct {
            const char *title;
            int from, to;
        } groups[] = {{"Contacts", 18, 23},
                      {"Related Names", 25, 35},
                      {"Messaging", 37, 41},
                      {"Other", 43, 45},
                      {"Custom", 47, 55}};
        for (const auto &g : groups) {
            b.in(b.sub(vm(g.title)), [&] { add(g.from, g.to, false); });
        }
    });
    b.cmd(cc("File Data"), QStringLiteral("insertDataField:"));
    b.cmd(cc("Counter"), QStringLiteral("insertCounter:"));
    // Shares the selector of the data fields but carries the fixed number 128 where those carry a
    // field id from the vocabulary.
    setActionRepresentedObject(b.cmd(vm("Text"), QStringLiteral("insertAddressField:")), 128);
    b.cmd(cc("Text Box"), QStringLiteral("insertTextExtBox:"));
    b.cmd(cc("Vertical Text Box"), QStringLiteral("insertVerticalTextExt:"));
    b.cmd(cc("Circular Text"), QStringLiteral("insertCircleText:"));
    b.sep();
    b.in(b.sub(cc("Image")), [&] {
        b.cmd(ccE("From File"), QStringLiteral("insertImage:"), "Ctrl+Alt+I");
        b.bound(ccE("Generate Random"), W(".openImageGenerator"));
        b.bound(ccE("Search on the Internet"), W(".searchInternet"));
        b.cmd(ccE("Collage"), QStringLiteral("setOpenCollageGenerator:"));
    });
    QMenu *shapes = b.sub(cc("Smart Shape"));
    fillShapesMenu(shapes, CCEnvironment::basicShapePath());
    // fillShapesMenu only makes the items; their triggers are connected here. Anyone who fills the
    // menu again has to adopt the new items as well.
    for (QAction *a : shapes->actions()) {
        adoptRouted(a);
    }
    b.cmd(withEllipsis(asIs("Google Maps")), QStringLiteral("openGoogleMapsBrowser"));
    if (CCEnvironment::showGlyphoraInterfaceElements()) {
        b.cmd(withEllipsis(asIs("Glyphora")), QStringLiteral("glyphora:"));
    }
    b.sep();
    b.cmd(ccE("Date & Time"), QStringLiteral("openSmartFieldEditorForDateTime"));

    // View
    b.top(cc("View"));
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    Builder::alsoKey(b.cmd(cc("Zoom In"), QStringLiteral("zoomIn:"), "Ctrl++", 301), "Ctrl+=");
    b.cmd(cc("Zoom Out"), QStringLiteral("zoomOut:"), "Ctrl+-", 302);
    b.cmd(cc("Actual Size"), QStringLiteral("setZoom100:"), "Ctrl+0", 303);
    b.sep();
    Builder::alsoKey(b.bound(cc("Fit Width"), W(".zoomFitWidth"), "Ctrl+Alt+W", true),
                     "Ctrl+Meta+W");
    Builder::alsoKey(b.bound(cc("Fit Height"), W(".zoomFitHeight"), "Ctrl+Alt+H", true),
                     "Ctrl+Meta+H");
    Builder::alsoKey(b.bound(cc("Fit Page"), W(".zoomFitPage"), "Ctrl+Alt+P", true), "Ctrl+Meta+P");
    b.sep();
    b.cmd(cc("Hide Rulers"), QStringLiteral("showRuler:"), "Ctrl+R");
    b.toggle(cc("Show Front Side"), cc("Show Back Side"), W(".currentSideForMenu"));
    b.cmd(cc("Toggle Preview Mode"), QStringLiteral("showLayoutElements:"), "Ctrl+\\");
    b.toggle(cc("Show Foreground"), cc("Show Background"), W(".editBackgroundMode"));
    b.toggle(cc("Hide Foreground Objects"), cc("Show Foreground Objects"),
             W(".showForegroundObjects"));
    b.sep();
    b.cmd(cc("Hide Pages Preview"), QStringLiteral("togglePagesPreviewPanel:"));
    b.cmd(cc("Show Page Comment Panel"), QStringLiteral("togglePageCommentWindowVisible:"));
    b.sep();
    b.cmd(vm("Show FIM-A"), QStringLiteral("showFIMBarcode:"));
    // Ctrl+; belongs to Check Spelling.
    b.cmd(vm("Show Postal Guidelines"), QStringLiteral("showGuidelineAreas:"));
    b.sep();
    // Desktops take Ctrl+Alt+T (a terminal) and Ctrl+Alt+Left/Right (workspaces) before the
    // program sees them: each has a second key that reaches it (listed in Help).
    Builder::alsoKey(
        b.toggle(cc("Hide Toolbar"), cc("Show Toolbar"), W(".toolbarVisible"), "Ctrl+Alt+T"),
        "Ctrl+Alt+Shift+T");
    b.cmd(ccE("Customize Toolbar"), QStringLiteral("runToolbarCustomizationPalette:"));
    b.sep();
    Builder::alsoKey(
        b.toggle(cc("Exit Full Screen"), cc("Enter Full Screen"), W(".fullScreenMode"), "F11"),
        "Ctrl+Meta+F");

    // Format
    b.top(cc("Format"), 7);
    b.in(b.sub(cc("Font")), [&] {
        b.cmd(cc("Show Fonts"), QStringLiteral("orderFrontFontPanel:"), "Ctrl+T");
        b.cmd(cc("Bold"), QStringLiteral("addFontTrait:"), "Ctrl+B", 2);
        b.cmd(cc("Italic"), QStringLiteral("addFontTrait:"), "Ctrl+I", 1);
        b.cmd(cc("Underline"), QStringLiteral("underline:"), "Ctrl+U");
        b.cmd(cc("Outline"), QStringLiteral("outline:"), "Ctrl+Shift+O");
        b.sep();
        // Ctrl++ and Ctrl+- belong to Zoom In and Out. A symbol typed with Shift is named
        // without it ("Ctrl+>", pressed as Ctrl+Shift+. on most keyboards): under X11 the key
        // already carries its Shift, and "Ctrl+Shift+>" never matches.
        b.bound(cc("Bigger"), S(".textIncreseFontSize"), "Ctrl+>");
        b.bound(cc("Smaller"), S(".textDecreseFontSize"), "Ctrl+<");
        b.sep();
        b.in(b.sub(cc("Kern")), [&] {
            b.cmd(cc("Use Default"), QStringLiteral("useStandardKerning:"));
            b.cmd(cc("Use None"), QStringLiteral("turnOffKerning:"));
            Builder::alsoKey(b.cmd(cc("Tighten"), QStringLiteral("tightenKerning:"), "Ctrl+Alt+Left"),
                             "Ctrl+Alt+,");
            Builder::alsoKey(b.cmd(cc("Loosen"), QStringLiteral("loosenKerning:"), "Ctrl+Alt+Right"),
                             "Ctrl+Alt+.");
        });
        b.in(b.sub(cc("Ligature")), [&] {
            b.cmd(cc("Use Default"), QStringLiteral("useStandardLigatures:"));
            b.cmd(cc("Use None"), QStringLiteral("turnOffLigatures:"));
            b.cmd(cc("Use All"), QStringLiteral("useAllLigatures:"));
        });
        b.in(b.sub(cc("Baseline")), [&] {
            b.cmd(cc("Use Default"), QStringLiteral("unscript:"));
            b.cmd(cc("Superscript"), QStringLiteral("superscript:"));
            b.cmd(cc("Subscript"), QStringLiteral("subscript:"));
            b.cmd(cc("Rise"), QStringLiteral("raiseBaseline:"), "Alt+Up");
            b.cmd(cc("Lower"), QStringLiteral("lowerBaseline:"), "Alt+Down");
        });
    });
    b.in(b.sub(cc("Text")), [&] {
        b.choice(cc("Alignment"), QStringLiteral(".textAlignment"), AComponent::textAlignments());
        b.cmd(cc("Toggle Writing Direction"), QStringLiteral("toggleBaseWritingDirection:"));
        b.sep();
        b.bound(cc("Hyphenation"), S(".textHyphenation"), nullptr, true);
    });
    b.in(b.sub(cc("Image")), [&] {
        b.bound(ccE("Edit"), W(".openImageEditorDialog"));
        b.bound(cc("Tile"), S(".imageTiled"), nullptr, true);
        b.bound(cc("Crop"), W(".cropMode"));
        b.bound(cc("Original Size"), S(".imageOriginalSize"));
    });
    b.sep();
    b.bound(cc("Add Shadow"), S(".hasShadow"), nullptr, true);
    b.sep();
    b.cmd(cc("Bring Forward"), QStringLiteral("selectedStepFront:"), "Ctrl+Alt+F");
    b.cmd(cc("Bring to Front"), QStringLiteral("selectedOrderFront:"), "Ctrl+Shift+F");
    b.cmd(cc("Send Backward"), QStringLiteral("selectedStepBack:"), "Ctrl+Alt+B");
    b.cmd(cc("Send to Back"), QStringLiteral("selectedOrderBack:"), "Ctrl+Shift+B");
    b.sep();
    b.cmd(cc("Move to Background"), QStringLiteral("sendToOtherLayer:"));
    b.sep();
    b.in(b.sub(cc("Align")), [&] {
        b.bound(cc("Left Edges"), W(".alignComponentsLeft"));
        b.bound(cc("Right Edges"), W(".alignComponentsRight"));
        b.bound(cc("Top Edges"), W(".alignComponentsTop"));
        b.bound(cc("Bottom Edges"), W(".alignComponentsBottom"));
        b.sep();
        b.bound(cc("Centers Horizontally"), W(".alignComponentsCenterHorizontally"));
        b.bound(cc("Centers Vertically"), W(".alignComponentsCenterVertically"));
    });
    b.in(b.sub(cc("Distribute")), [&] {
        b.bound(cc("Spacing Horizontally"), W(".distributeComponentsSpacingHorizontally"));
        b.bound(cc("Spacing Vertically"), W(".distributeComponentsSpacingVertically"));
        b.bound(cc("Centers Horizontally"), W(".distributeComponentsCenterHorizontally"));
        b.bound(cc("Centers Vertically"), W(".distributeComponentsCenterVertically"));
    });
    b.bound(cc("Center Horizontally"), W(".alignComponentsToHDocumentCenter"));
    b.bound(cc("Center Vertically"), W(".alignComponentsToVDocumentCenter"));
    b.sep();
    {
        // Every template (predefined, custom, "Customize…"), listed afresh each time the menu
        // opens, so that new custom formats show.
        QMenu *templates = b.sub(vm("Address Template"));
        connect(templates, &QMenu::aboutToShow, this, [this, templates] {
            // validateMenu is connected to this signal earlier and has already run when the
            // templates are listed, so every fresh item is adopted and validated here. Otherwise
            // it would open with an unchecked state.
            AddressCommands::fillAddressFormatMenu(templates, false, [this](QAction *a) {
                adoptRouted(a);
                m_router->validate(a);
            });
        });
    }
    // Some two hundred countries: one column that scrolls, not columns past the screen's edge.
    b.sub(vm("Country"))->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    b.choice(vm("Preferred Address"), QStringLiteral(".preferredAddress"),
             AComponent::preferredAddresses());
    b.choice(vm("Refers To"), QStringLiteral(".addressRefersTo"), AComponent::addressRefersTos());
    b.cmd(vmE("Customize Address Panel"), QStringLiteral("customAddressFormatEditor:"));
    b.sep();
    b.cmd(vm("Combine Address Panel"), QStringLiteral("combineToAddressPanel:"));
    b.cmd(vm("Split Address Panel"), QStringLiteral("splitToAddressFields:"));
    b.sep();
    b.bound(cc("Group"), W(".groupSelectedComponents"), "Ctrl+Alt+G");
    b.bound(cc("Ungroup"), W(".ungroupSelectedGroups"), "Ctrl+Shift+Alt+G");
    b.sep();
    b.toggle(cc("Unlock Guides"), cc("Lock Guides"), W(".lockAllGuidelines"));

    // Window
    m_windowMenu = b.top(cc("Window"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainMenu::listWindows);
    // Ctrl+W belongs to File > Close (the same command).
    b.cmd(cc("Close Window"), QStringLiteral("performClose:"));
    b.cmd(cc("Minimize"), QStringLiteral("performMiniaturize:"), "Ctrl+M");
    b.sep();
    b.cmd(cc("Bring All to Front"), QStringLiteral("arrangeInFront:"));
    b.sep();
    b.in(b.sub(cc("Contacts")), [&] {
        b.cmd(vm("Senders"), QStringLiteral("contactsSendersCollection:"));
        b.cmd(vm("Recipients"), QStringLiteral("contactsRecipientsCollection:"));
        b.cmd(vm("Print Lists"), QStringLiteral("contactsPrintlistsCollection:"));
    });
    b.cmd(vm("Address Panel"), QStringLiteral("toggleAddressPanel:"), nullptr, 0, true);
    b.in(b.sub(cc("Import")), [&] {
        b.cmd(asIs("Photos"), QStringLiteral("photosCollection:"));
        b.cmd(asIs("iPhoto"), QStringLiteral("iPhotoCollection:"));
        b.cmd(asIs("Aperture"), QStringLiteral("apertureCollection:"));
        b.cmd(cc("Custom Folder"), QStringLiteral("customFolderCollection:"));
    });
    b.in(b.sub(cc("Clipart")), [&] {
        b.cmd(cc("Clipart Collection"), QStringLiteral("clipArtCollection:"), nullptr, 0, true);
        b.cmd(cc("Smart Shapes"), QStringLiteral("smartShapesCollection:"), nullptr, 0, true);
        b.cmd(vm("Vignetta Collection"), QStringLiteral("vignettaCollection:"));
    });
    b.sep();
    // Made by hand instead of with toggle(), because that would put it into m_bound and
    // setBindingRoot would then point it at the window controller. It observes nothing until
    // setInspectorController supplies the object whose "visible" it follows.
    m_inspectorToggle =
        toggleMenuItem(menuText(cc("Hide Inspector")), menuText(cc("Show Inspector")), nullptr,
                       QStringLiteral("visible"), Builder::keyOf("Ctrl+Shift+I"), b.current);
    b.current->addAction(m_inspectorToggle);
    b.sub(cc("Inspector")); // one item per inspector sheet, from the inspector
    b.sep();
    b.cmd(cc("Colors"), QStringLiteral("orderFrontColorPanel:"), "Ctrl+Shift+C");
    // Ctrl+T belongs to Format > Font > Show Fonts.
    b.cmd(cc("Fonts"), QStringLiteral("orderFrontFontPanel:"));

    // Help
    b.top(cc("Help"));
    Builder::alsoKey(b.cmd(withAppName(cc("%@ Help")), QStringLiteral("showHelp:"), "F1"),
                     "Ctrl+?");
    b.sep();
    // The vendor's pages and the feedback mail open only where the build names their
    // addresses; an item that could never act is left out.
    const auto linked = [](std::initializer_list<const char *> keys) {
        // One filled-in setting is enough. Blanks are trimmed, so a setting made of spaces counts
        // as empty.
        for (const char *key : keys) {
            if (!CCEnvironment::bundleSetting(QString::fromLatin1(key)).trimmed().isEmpty()) {
                return true;
            }
        }
        return false;
    };
    if (linked({"FTHomePageURL"})) {
        b.cmd(cc("Quorrel Software Web Site"), QStringLiteral("gotoHomePage"));
    }
    if (linked({"FTUsefulRecourcesURL"})) {
        b.cmd(cc("Useful Online Resources"), QStringLiteral("gotoUsefulResources"));
    }
    b.cmd(vm("About Postal Guidelines"), QStringLiteral("run:"));
    if (CCEnvironment::showGlyphoraInterfaceElements() && linked({"FTGlyphoraLinkURL"})) {
        b.cmd(withEllipsis(asIs("Glyphora")), QStringLiteral("gotoGlyphora"));
    }
    if (linked({"FTFotarniLinkURL"})) {
        b.cmd(withEllipsis(asIs("Fotarni")), QStringLiteral("gotoFotarni"));
    }
    b.sep();
    // Either a mail link or a plain support address will do; the separator belongs to the item and
    // goes with it.
    if (linked({"FTFeedbackMailURL", "FTSupportMailAddress"})) {
        b.cmd(ccE("Send Feedback"), QStringLiteral("sendFeedBack"));
        b.sep();
    }
    b.cmd(cc("Video Tutorials"), QStringLiteral("showWellcomeWindow:"));
    b.sep();
    b.cmd(withAppName(cc("About %@")), QStringLiteral("aboutWindow:"));

    connect(&RecentDocuments::shared(), &RecentDocuments::changed, this,
            &MainMenu::fillRecentDocuments);
    // The signal reports only later changes, so the first filling is done by hand.
    fillRecentDocuments();
    connect(m_router, &ActionRouter::chainChanged, this, &MainMenu::validateAll);

    // Letters for the keyboard: the titles now, each menu's items when it opens (after
    // everything else that fills or retitles them on opening, connected above).
    assignMnemonics(menuBar());
    // The submenus of choice items are in this list too, as choice() added them. A menu created
    // after this loop would get no letters.
    for (QMenu *menu : std::as_const(m_menus)) {
        connect(menu, &QMenu::aboutToShow, this, [menu] { assignMnemonics(menu); });
    }
    // F10 opens the first menu, as in other programs of the desktop.
    m_menuKey = new QAction(this);
    m_menuKey->setObjectName(QStringLiteral("openMenuBar"));
    m_menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    m_menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(m_menuKey, &QAction::triggered, this, [this] {
        if (QMenuBar *bar = menuBar(); bar && !bar->actions().isEmpty()) {
            bar->setActiveAction(bar->actions().constFirst());
        }
    });
    // The action sits in no menu, and Qt needs a widget that owns it before its shortcut can fire;
    // the window serves as that widget.
    window->addAction(m_menuKey);
    // Installed on the application, because key events go to whichever widget has the focus. Each
    // window's menu therefore sees the events of all windows, and eventFilter has to sort out its
    // own.
    qApp->installEventFilter(this);
    validateAll();
}

MainMenu::~MainMenu()
{
    // qApp is null once the application object has been destroyed, which can happen before this
    // object goes.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

QMenuBar *MainMenu::menuBar() const
{
    // QMainWindow creates its bar at the first request, which is how the builder gets one to fill.
    return m_window ? m_window->menuBar() : nullptr;
}

QMenu *MainMenu::recentDocumentsMenu() const
{
    return m_recentMenu;
}

QAction *MainMenu::action(const QString &selector, int tag) const
{
    for (QAction *a : allActions()) {
        // A negative tag matches any tag, and the first hit in menu order wins: "newDocument:"
        // with tag 1 gives New Envelope, with a negative tag New Label.
        if (actionSelector(a) == selector && (tag < 0 || actionTag(a) == tag)) {
            return a;
        }
    }
    return nullptr;
}

// Collects every item with the selector whatever its tag, in menu order; "performClose:" for
// instance stands in both File and Window.
QList<QAction *> MainMenu::actions(const QString &selector) const
{
    QList<QAction *> result;
    for (QAction *a : allActions()) {
        if (actionSelector(a) == selector) {
            result.append(a);
        }
    }
    return result;
}

namespace {

void collect(const QList<QAction *> &actions, QList<QAction *> &out)
{
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            continue;
        }
        // An item that opens a submenu is listed itself, ahead of the items inside it. Separators
        // are left out, so callers can read selectors and titles without testing for them.
        out.append(a);
        if (a->menu()) {
            collect(a->menu()->actions(), out);
        }
    }
}

QMenu *findMenu(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *a : actions) {
        if (QMenu *menu = a->menu()) {
            // Letters for the keyboard are no part of the title.
            if (withoutMnemonic(a->text()) == withoutMnemonic(title)) {
                // The search goes depth first and stops at the first match. Insert and Format both
                // have an Image submenu, and asking for that title gives the one in Insert.
                return menu;
            }
            if (QMenu *inner = findMenu(menu->actions(), title)) {
                return inner;
            }
        }
    }
    return nullptr;
}

} // namespace

QList<QAction *> MainMenu::allActions() const
{
    // The tree is walked afresh at each call, so items of refilled menus are found and removed
    // ones are not.
    QList<QAction *> result;
    if (QMenuBar *bar = menuBar()) {
        collect(bar->actions(), result);
    }
    return result;
}

QMenu *MainMenu::submenu(const QString &title) const
{
    QMenuBar *bar = menuBar();
    return bar ? findMenu(bar->actions(), title) : nullptr;
}

void MainMenu::setBindingRoot(KeyValue *root)
{
    // Kept for items made later, while the two loops redirect those that exist. The inspector's
    // toggle is not among them and keeps its own object.
    m_root = root;
    for (const QPointer<QAction> &a : std::as_const(m_bound)) {
        if (MenuItemBinding *binding = MenuItemBinding::of(a)) {
            binding->setObserved(root);
        }
    }
    for (const QPointer<RadioMenuItem> &item : std::as_const(m_choices)) {
        if (item) {
            item->setObserved(root);
        }
    }
}

KeyValue *MainMenu::bindingRoot() const
{
    return m_root;
}

void MainMenu::setInspectorController(KeyValue *inspector)
{
    if (MenuItemBinding *binding = MenuItemBinding::of(m_inspectorToggle)) {
        binding->setObserved(inspector);
    }
}

RadioMenuItem *MainMenu::choiceItem(const QString &key) const
{
    // The key includes the leading dot, as in ".preferredAddress"; an unknown key gives null.
    return m_choices.value(key);
}

void MainMenu::validateAll()
{
    // Goes through the remembered items of each kind instead of the menu tree, so the entries of
    // the window list and Clear Menu, which are none of these kinds, stay as their own code set
    // them.
    m_router->validate(m_routed);
    for (const QPointer<QAction> &a : std::as_const(m_bound)) {
        if (MenuItemBinding *binding = MenuItemBinding::of(a)) {
            binding->refresh();
        }
    }
    // Refreshed by itself because it is not held in m_bound.
    if (MenuItemBinding *binding = MenuItemBinding::of(m_inspectorToggle)) {
        binding->refresh();
    }
    for (const QPointer<RadioMenuItem> &item : std::as_const(m_choices)) {
        if (item) {
            item->refresh();
        }
    }
}

void MainMenu::validateMenu(QMenu *menu)
{
    // Only the menu's direct items are refreshed; a submenu does the same for itself when it
    // opens. Items with neither binding, choices nor selector, such as submenu titles, fall
    // through unchanged.
    for (QAction *a : menu->actions()) {
        if (MenuItemBinding *binding = MenuItemBinding::of(a)) {
            binding->refresh();
        } else if (auto *radio = qobject_cast<RadioMenuItem *>(a)) {
            radio->refresh();
        } else if (!actionSelector(a).isEmpty()) {
            m_router->validate(a);
        }
    }
}

void MainMenu::route(QAction *action)
{
    // Qt flips a checkable item before it reports the trigger; the check mark is the
    // target's to set, during validation.
    if (action->isCheckable()) {
        action->setChecked(!action->isChecked());
    }
    m_router->perform(action);
    // The command may have changed the very state the item shows, so it is validated again at
    // once. The action must still exist at this point, which is why a list that can be refilled by
    // its own command, like the recent documents, may not delete its old items immediately.
    m_router->validate(action);
}

void MainMenu::adoptRouted(QAction *action)
{
    // Adopt an item only once: a second call would connect the trigger again and run its command
    // twice for one click.
    m_routed.append(action);
    connect(action, &QAction::triggered, this, [this, action] { route(action); });
    // Recent-document and shape items come and go with their menus.
    connect(action, &QObject::destroyed, this, [this, action] { m_routed.removeAll(action); });
}

bool MainMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut fires only on an enabled item: bring the items up to date before Qt looks.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sees every window's events, and each window has its own menu; only keys
        // pressed in this window concern these items.
        if (widget && widget->window() == m_window) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Ordinary typing is let through without validating anything. Ctrl+B and F1 qualify,
            // and so does Backspace, which is the key of Edit > Delete; a letter alone or with
            // Shift does not.
            const bool couldBeShortcut =
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                key->key() == Qt::Key_Backspace ||
                (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
            if (couldBeShortcut) {
                for (QAction *a : std::as_const(m_routed)) {
                    // Items without a key cannot be fired this way, so validating them would be
                    // wasted work on each key press.
                    if (!a->shortcut().isEmpty()) {
                        m_router->validate(a);
                    }
                }
            }
        }
    }
    // The event is only observed, not consumed, so Qt goes on to match the shortcut against the
    // states just set.
    return QObject::eventFilter(watched, event);
}

void MainMenu::fillRecentDocuments()
{
    if (!m_recentMenu) {
        return;
    }
    // The list changes while one of its own items is being chosen (opening a document adds it
    // again): the old items go later, not under the signal that is still running.
    for (QAction *old : m_recentMenu->actions()) {
        m_recentMenu->removeAction(old);
        // Only items that belong to this menu are destroyed; an action owned elsewhere is merely
        // taken out.
        if (old->parent() == m_recentMenu) {
            old->deleteLater();
        }
    }
    const QStringList paths = RecentDocuments::shared().list();
    // One title per path in the same order; the loop uses a single index for both lists.
    const QStringList names = RecentDocuments::titles(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &p = paths[i];
        QAction *a = menuItem(menuText(names[i]), QStringLiteral("openRecentDocument:"), nullptr, {},
                              false, 0, m_recentMenu);
        // The represented object carries the full path, since the title shown need not identify
        // the file. The tooltip lets the user tell equal titles apart.
        setActionRepresentedObject(a, p);
        a->setToolTip(p);
        m_recentMenu->addAction(a);
        adoptRouted(a);
        m_router->validate(a);
    }
    m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(menuText(Strings::cc(QStringLiteral("Clear Menu"))));
    // This item has no selector, so validation passes it by and its state is set here, at each
    // refill.
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, [] { RecentDocuments::shared().clear(); });
}

// Refills a submenu found by its title from a list of maps. An entry is either a "separator" or an
// item with "lname", "id", "tag", "checkable" and possibly a "selector" of its own. Absent keys
// read as empty, 0 or false. Returns false, with nothing changed, when no submenu has the title.
bool MainMenu::fillListMenu(const QString &submenuTitle, const QVariantList &entries,
                            const QString &selector)
{
    // Titles were escaped with menuText when the menus were made, so the searched title is escaped
    // too; "A & B" would otherwise not match "A && B".
    QMenu *menu = submenu(menuText(submenuTitle));
    if (!menu) {
        return false;
    }
    // QMenu::clear deletes the actions the menu owns if no other widget shows them, and their
    // destroyed signal takes them off m_routed.
    menu->clear();
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("separator")).toBool()) {
            menu->addSeparator();
            continue;
        }
        // The entry's own selector wins; the common one applies when it is empty. One list can
        // thus end with an item that does something else.
        const QString own = map.value(QStringLiteral("selector")).toString();
        QAction *a = menuItem(menuText(map.value(QStringLiteral("lname")).toString()),
                              own.isEmpty() ? selector : own, nullptr, {},
                              map.value(QStringLiteral("checkable")).toBool(),
                              map.value(QStringLiteral("tag")).toInt(), menu);
        setActionRepresentedObject(a, map.value(QStringLiteral("id")));
        menu->addAction(a);
        adoptRouted(a);
        m_router->validate(a);
    }
    return true;
}

void MainMenu::listWindows()
{
    if (!m_windowMenu) {
        return;
    }
    // Deleting an action also removes it from the menu. Only the entries added by the last opening
    // are held here, so the fixed items above them remain.
    qDeleteAll(m_windowItems);
    m_windowItems.clear();
    QList<QMainWindow *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<QMainWindow *>(w);
        // Dialogs and panels that are not a QMainWindow are left out, as are hidden main windows.
        if (main && main->isVisible()) {
            windows.append(main);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    m_windowItems.append(m_windowMenu->addSeparator());
    for (QMainWindow *w : std::as_const(windows)) {
        QString title = w->windowTitle();
        // Qt keeps the "[*]" placeholder for the modified mark in windowTitle(), so "Card[*]" has
        // to be listed as "Card".
        title.remove(QStringLiteral("[*]"));
        QAction *a = m_windowMenu->addAction(menuText(title));
        a->setCheckable(true);
        // The check mark shows which entry is the window this menu belongs to.
        a->setChecked(w == m_window);
        // The window may be closed between listing and choosing; the guarded pointer is then null
        // and the entry does nothing.
        QPointer<QMainWindow> target(w);
        connect(a, &QAction::triggered, this, [target] {
            if (target) {
                // All three are needed: showNormal brings back a minimised window, raise puts it
                // above the others, and activateWindow gives it the keyboard.
                target->showNormal();
                target->raise();
                target->activateWindow();
            }
        });
        m_windowItems.append(a);
    }
}

void MainMenu::fillShapesMenu(QMenu *menu, const QString &folder)
{
    menu->clear();
    // An empty or missing folder leaves the menu empty, without an error.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    QStringList imageTypes;
    // Formats are lowered here and suffixes below, so "STAR.PNG" is recognised like "star.png".
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        imageTypes.append(QString::fromLatin1(format).toLower());
    }
    imageTypes << QStringLiteral("pdf") << QStringLiteral("eps");
    QStringList subpaths;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths are kept relative to the folder, so the sort below groups files by their subfolder
        // wherever the folder is installed.
        subpaths.append(root.relativeFilePath(it.next()));
    }
    subpaths.sort(); // directory order differs between file systems
    for (const QString &sub : std::as_const(subpaths)) {
        const QFileInfo info(sub);
        const QString ext = info.suffix().toLower();
        // These three types are dropped whatever Qt's readers support; any other type must be in
        // the list, to which "pdf" was added by hand.
        if (ext == QLatin1String("eps") || ext == QLatin1String("ps") ||
            ext == QLatin1String("hpi") || !imageTypes.contains(ext)) {
            continue;
        }
        // Only the last suffix and the folder are cut off: "frames/star.five.pdf" gives
        // "star.five". The name is both the title and the "shapeName" that the command receives,
        // so the path itself is not passed on.
        const QString name = info.completeBaseName();
        QAction *a = menuItem(name, QStringLiteral("replaceBasicShapeWithMenu:"), nullptr, {},
                              false, 0, menu);
        setActionRepresentedObject(a, QVariantMap{{QStringLiteral("shapeName"), name}});
        menu->addAction(a);
    }
}

} // namespace lw
