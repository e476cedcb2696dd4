/*
 * Carries out font, colour and text style commands for one window, on the text being edited there
 * or else on the selected objects. performAction serves the panel selectors itself and sends the
 * rest through performTextStyleAction to a highlighted field, the edited text or the objects.
 * Style writes on objects are undone from snapshots taken beforehand, and each undo first records
 * the present state for the redo. The font and colour panels are shared between windows, so the
 * constructor, a window becoming main and the commands that show a panel claim them for this set.
 */
#include "FormatCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CanvasDropCommands.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "TextFormats.h"
#include "CDDColor.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTGroup.h"
#include "CFTText.h"
#include "DocumentWindow.h"
#include "FTModelNotifications.h"
#include "FormatPanels.h"
#include "PostScriptFontName.h"
#include "MainWindowMenuValidation.h"
#include "NotificationCenter.h"
#include "Strings.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <QAction>
#include <QColorDialog>
#include <QFontDialog>
#include <QHash>

#include <optional>

namespace lw {

namespace {

const QString kChangeFont = QStringLiteral("changeFont:");
const QString kChangeColor = QStringLiteral("changeColor:");
const QString kShowFonts = QStringLiteral("orderFrontFontPanel:");
const QString kShowColours = QStringLiteral("orderFrontColorPanel:");

// What a style change may touch on one object, so that undo puts it back exactly.
struct StyleSnapshot {
    // A plain pointer: the object must still exist when the snapshot is restored.
    CFTComponent *object = nullptr;
    QVariantMap attributes;
    // Unset when the object has no attributed text; only then is `font` recorded.
    std::optional<AttributedString> text;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // An address block's fields, each with its own style and text (the postal barcode's
    // label included): the block's style alone would give every field the same one.
    std::vector<StyleSnapshot> members;
    // A field's grey label, in its own style: in a block or split off from one, the style
    // reaches the label too.
    std::optional<AttributedString> label;
    // The font of an object that keeps it outside any text (a barcode's digits).
    std::optional<QFont> font;
};

// Calls itself for the fields of an address block, so one snapshot can hold a tree: a block of
// three fields gives one entry with three nested ones, in member order.
StyleSnapshot snapshotOf(CFTComponent *object)
{
    StyleSnapshot s;
    s.object = object;
    s.attributes = object->GetFontAttr(nullptr);
    s.text = object->GetAttributedString();
    s.x = object->GetOriginX();
    s.y = object->GetOriginY();
    s.width = object->GetSizeX();
    s.height = object->GetSizeY();
    if (!s.text) {
        s.font = object->GetFont(nullptr);
    }
    if (dynamic_cast<const CFTText *>(object)) {
        if (const CDDText *label = object->getLabel()) {
            s.label = label->getAttributedString();
        }
    }
    if (const auto *block = dynamic_cast<const CFTAAddressPanel *>(object)) {
        for (int i = 0; i < block->memberCount(); ++i) {
            s.members.push_back(snapshotOf(block->memberAt(i)));
        }
    }
    return s;
}

// Does nothing unless the object is a CFTText that had a label when the snapshot was taken.
void restoreLabel(const StyleSnapshot &s)
{
    if (auto *text = dynamic_cast<CFTText *>(s.object); text && s.label) {
        text->restoreLabel(*s.label);
    }
}

// Puts a block back from the outside in: size, origin, its own style, then each field from its own
// snapshot. The fields come last so that their own values stand, whatever the calls on the block
// did to them.
void restore(const StyleSnapshot &s)
{
    if (auto *block = dynamic_cast<CFTAAddressPanel *>(s.object)) {
        block->SetSize(s.width, s.height);
        block->SetOrigin(s.x, s.y);
        block->setTextStyleOnly(s.attributes);
        for (int i = 0; i < int(s.members.size()); ++i) {
            const StyleSnapshot &field = s.members[size_t(i)];
            // Fields are matched by position and identity. If another object now sits at index i,
            // the saved values are not applied to it.
            if (block->memberAt(i) == field.object) {
                restore(field);
            }
        }
        return;
    }
    if (!s.attributes.isEmpty()) {
        s.object->SetFontAttr(s.attributes);
    }
    // Comes after the attributes: the text carries the style of each run, which has to win over a
    // single style for the whole object.
    if (s.text && !s.text->isEmpty()) {
        s.object->SetAttributedString(*s.text);
    }
    restoreLabel(s);
    // Size and origin follow the style and the text, so that no resizing caused by those calls
    // remains.
    s.object->SetSize(s.width, s.height);
    s.object->SetOrigin(s.x, s.y);
    // After the size, which scales a barcode's digits with it.
    if (s.font && s.object->GetFont(nullptr) != s.font) {
        s.object->SetFont(*s.font);
    }
}

// Registers one undo step that brings back the states in `before`. When it runs, it first
// snapshots the same objects as they are now and registers itself with those, which gives the
// redo, and then restores. If Bold was just turned on, undo records "on" and puts back "off", and
// redo does the reverse. Snapshots taken after the restore would make the redo useless.
void registerRestoreFormatCommands(CCMainWindowController &window, const void *target,
                     const std::vector<StyleSnapshot> &before, const QString &name)
{
    CCMainWindowController *owner = &window;
    window.undoManager().registerUndo(target, [owner, target, before, name] {
        std::vector<StyleSnapshot> now;
        now.reserve(before.size());
        for (const StyleSnapshot &s : before) {
            now.push_back(snapshotOf(s.object));
        }
        registerRestoreFormatCommands(*owner, target, now, name);
        for (const StyleSnapshot &s : before) {
            restore(s);
            owner->invalidateObject(s.object);
        }
    });
    // Also reached from inside the undo itself, so the step keeps its name through undo and redo.
    window.undoManager().setActionName(name);
}

// The undo step's name of a property write.
QString stepName(const QString &key)
{
    // Keys must match the property names letter for letter, the spelling of textBetweenCharecter
    // included; a key not found here names the step "Format".
    static const QHash<QString, QString> names = {
        {QStringLiteral("textFont"), QStringLiteral("Set Font")},
        {QStringLiteral("textBold"), QStringLiteral("Bold")},
        {QStringLiteral("textItalic"), QStringLiteral("Italic")},
        {QStringLiteral("textOutline"), QStringLiteral("Outline")},
        {QStringLiteral("textUnderline"), QStringLiteral("Underline")},
        {QStringLiteral("textBetweenCharecter"), QStringLiteral("Change Character Spacing")},
        {QStringLiteral("textTightenKerning"), QStringLiteral("Tighten Kerning")},
        {QStringLiteral("textLoosenKerning"), QStringLiteral("Loosen Kerning")},
        {QStringLiteral("textBaseline"), QStringLiteral("Change Baseline")},
        {QStringLiteral("textChangeBaseline"), QStringLiteral("Change Baseline")},
        {QStringLiteral("textLigature"), QStringLiteral("Ligature")},
    };
    return Strings::cc(names.value(key, QStringLiteral("Format")));
}

// Flattens groups depth first: a group of A and an inner group of B and C adds A, B, C. The groups
// themselves are not added, so callers deal with single objects only.
void collectMembers(CFTComponent *object, FormatCommands::ObjectList &out)
{
    if (const auto *group = dynamic_cast<const CFTGroup *>(object)) {
        for (CFTComponent *member : group->getComponents()) {
            collectMembers(member, out);
        }
        return;
    }
    out.push_back(object);
}

} // namespace

FormatCommands::FormatCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
{
    if (CADocView *canvas = window.docView()) {
        // The connection's context is the canvas, not this set. The destructor therefore has to
        // disconnect it, or the lambda would run on a deleted set.
        m_selectionWatch = QObject::connect(canvas, &CCDocView::selectionDidChange, canvas,
                                            [this] { updateColorPanel(); });
    }
    m_mainWatch = QObject::connect(&window, &CCMainWindowController::mainWindowChanged, &window,
                                   [this](CCMainWindowController *, bool isMain) {
                                       if (isMain) {
                                           FormatPanels::shared().setTarget(this);
                                           updateColorPanel();
                                       }
                                   });
    // Selections made through the core view are announced by its notice.
    NotificationCenter::shared().addObserver(
        this, kFTSelectionOfObjectsChanged, nullptr, [this, &window](const Notification &notice) {
            // A notice without a sender is taken to concern this window too; one with a sender
            // counts only if that is this window.
            if (!notice.sender || notice.sender == static_cast<const void *>(&window)) {
                updateColorPanel();
            }
        });
    // Claims the panels at once, without waiting for the window to report that it became main.
    FormatPanels::shared().setTarget(this);
}

FormatCommands::~FormatCommands()
{
    // The observer, the connections, the panels' target and the undo steps all refer to this set
    // by plain pointer, so each is withdrawn before it goes.
    NotificationCenter::shared().removeObserversOwnedBy(this);
    QObject::disconnect(m_selectionWatch);
    QObject::disconnect(m_mainWatch);
    FormatPanels::shared().forgetTarget(this);
    // The undo manager is asked for only while the window has a document.
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool FormatCommands::respondsToAction(const QString &selector) const
{
    return TextStyleCommand::actions().contains(selector) || selector == kChangeFont ||
           selector == kChangeColor || selector == kShowFonts || selector == kShowColours;
}

bool FormatCommands::validateAction(const QString &selector, QAction *action)
{
    // Only text style commands depend on the selection; other selectors pass.
    if (!TextStyleCommand::actions().contains(selector)) {
        return true;
    }
    MainWindowMenuValidation::State state = window().menuValidationState();
    // Sets the window's state to this set's own answer, which looks inside groups.
    state.selectionCanChangeTextStyle = selectionCanChangeTextStyle();
    const int tag = actionTag(action);
    return MainWindowMenuValidation::validate(selector, tag, action ? action->text() : QString(),
                                              state)
        .enabled;
}

void FormatCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == kShowFonts) {
        FormatPanels &panels = FormatPanels::shared();
        panels.setTarget(this);
        std::optional<QFont> font;
        const ObjectList objects = selectedComponents();
        // The panel opens with the typing font while text is edited, else with the first selected
        // object's font. If edited text has no typing font, the selection is not consulted and the
        // default font is used.
        if (const CCFieldEditor *editor = editedTextEditor()) {
            const QVariant typing = editor->typingAttributes().value(TextAttribute::Font);
            if (typing.typeId() == QMetaType::QFont) {
                font = typing.value<QFont>();
            }
        } else if (!objects.empty()) {
            font = objects.front()->GetFont(nullptr);
        }
        panels.showFontPanel(font.value_or(CDDText::environmentDefaultFont()));
        return;
    }
    if (selector == kShowColours) {
        FormatPanels::shared().setTarget(this);
        FormatPanels::shared().showColourPanel();
        return;
    }
    if (selector == kChangeColor) {
        changeColor(FormatPanels::shared().colour());
        return;
    }
    if (selector == kChangeFont) {
        // The font comes from the panel itself, so without one there is nothing to apply.
        if (FormatPanels::shared().fontPanel()) {
            changeFont(FormatPanels::shared().fontPanel()->currentFont());
        }
        return;
    }
    performTextStyleAction(selector, actionTag(action));
}

FormatCommands::ObjectList FormatCommands::selectedComponents() const
{
    ObjectList objects;
    if (const CFTCoreView *view = window().ftView()) {
        for (CFTComponent *object : view->selection()) {
            collectMembers(object, objects);
        }
    }
    return objects;
}

// One suitable object is enough to enable the commands; writeTextStyle later passes over those
// that cannot change.
bool FormatCommands::selectionCanChangeTextStyle() const
{
    for (const CFTComponent *object : selectedComponents()) {
        if (object->canChangeTextStyle()) {
            return true;
        }
    }
    return false;
}

bool FormatCommands::isEditingText() const
{
    return editedTextEditor() != nullptr;
}

// A non-null result has both a text storage and a view, so callers use them without testing again.
CCFieldEditor *FormatCommands::editedTextEditor() const
{
    CCFieldEditor *editor = CCTextView::activeEditor();
    if (!editor || !editor->textStorage() || !editor->view()) {
        return nullptr;
    }
    // Only the editors this window shows: a text edited in another window is not ours.
    const CCFieldEditor::View *view = editor->view();
    const CCFieldEditorWidget *field = window().fieldEditorWidget();
    const CCFieldEditorWidget *rich = window().textViewWidget();
    // The editor knows its view by the View base, so the widgets are converted to that type before
    // the addresses are compared.
    if ((field && view == static_cast<const CCFieldEditor::View *>(field)) ||
        (rich && view == static_cast<const CCFieldEditor::View *>(rich))) {
        return editor;
    }
    return nullptr;
}

// Null unless the edited text is in a CCTextView with a highlighted field; 0 means that none is
// highlighted.
CCTextView *FormatCommands::highlightedFieldEditor() const
{
    auto *textView = dynamic_cast<CCTextView *>(editedTextEditor());
    return textView && textView->highlightedField() != 0 ? textView : nullptr;
}

// A highlighted field comes first. If there is none, or it does not take the command, the selector
// is turned into a property write; a selector without one gives false.
bool FormatCommands::performTextStyleAction(const QString &selector, int tag)
{
    if (performFieldCommand(selector, tag)) {
        return true;
    }
    const std::optional<TextStyleWrite> write = TextStyleCommand::writeFor(selector, tag);
    return write && writeTextStyle(*write);
}

// False means that no field is highlighted, the selector is not listed here, or the text view
// reported failure. In each case performTextStyleAction goes on to the general write.
bool FormatCommands::performFieldCommand(const QString &selector, int tag)
{
    CCTextView *textView = highlightedFieldEditor();
    if (!textView) {
        return false;
    }
    bool done = false;
    if (selector == QLatin1String("useStandardLigatures:")) {
        done = textView->useStandardLigatures();
    } else if (selector == QLatin1String("useAllLigatures:")) {
        done = textView->useAllLigatures();
    } else if (selector == QLatin1String("turnOffLigatures:")) {
        done = textView->turnOffLigatures();
    } else if (selector == QLatin1String("turnOffKerning:")) {
        done = textView->turnOffKerning();
    } else if (selector == QLatin1String("loosenKerning:")) {
        done = textView->loosenKerning();
    } else if (selector == QLatin1String("tightenKerning:")) {
        done = textView->tightenKerning();
    } else if (selector == QLatin1String("addFontTrait:") && (tag == 1 || tag == 2)) {
        // Bold and Italic change the field's font: on when its first run lacks the trait.
        const bool bold = tag == 2;
        // Decided at the first font and kept for the rest, so that runs end up alike. With a bold
        // run followed by a regular one, the first sets this to false and the regular run stays
        // regular instead of being toggled to bold.
        std::optional<bool> on;
        done = textView->changeFieldFont([&](const QFont &font) {
            if (!on) {
                on = bold ? !font.bold() : !font.italic();
            }
            QFont changed = font;
            if (bold) {
                changed.setBold(*on);
            } else {
                changed.setItalic(*on);
            }
            return changed;
        });
    }
    if (done) {
        window().docView()->setNeedsDisplay();
    }
    return done;
}

// Edited text takes precedence: while there is some, the selected objects are not touched, even if
// the write on the text is refused.
bool FormatCommands::writeTextStyle(const TextStyleWrite &write)
{
    if (CCFieldEditor *editor = editedTextEditor()) {
        // The command is a step of its own, between the typing before and after it.
        editor->endTypingStep();
        // A local copy, given back to the editor only after the write succeeded.
        AttributedString::Attributes typing = editor->typingAttributes();
        const AttributedString::Range selected = editor->selectedRange();
        if (!TextStyleCommand::applyToRange(*editor->textStorage(), selected, typing, write)) {
            return false;
        }
        editor->endTypingStep(stepName(write.key));
        // Typing over the changed selection goes on in its new style.
        if (selected.length > 0 && selected.location < editor->textStorage()->length()) {
            typing = editor->textStorage()->attributesAt(selected.location);
        }
        editor->setTypingAttributes(typing);
        editor->setNeedsDisplay();
        // The canvas draws the text of linked frames itself.
        window().docView()->setNeedsDisplay();
        return true;
    }
    // All snapshots are taken and registered before the first write, or undo would bring back
    // states already changed. Objects that cannot change style are left out, and if none remain no
    // undo step is made.
    std::vector<StyleSnapshot> before;
    for (CFTComponent *object : selectedComponents()) {
        if (object->canChangeTextStyle()) {
            before.push_back(snapshotOf(object));
        }
    }
    if (before.empty()) {
        return false;
    }
    registerRestoreFormatCommands(window(), this, before, stepName(write.key));
    for (const StyleSnapshot &s : before) {
        TextStyleCommand::applyToObject(*s.object, write);
        window().invalidateObject(s.object);
    }
    return true;
}

// Sends a property write to the edited text. True means the key was dealt with here, even if
// nothing changed, as with an invalid colour or a size of zero. False means that no text is being
// edited or the key is not handled here, so the caller still has to act on it.
bool FormatCommands::applyToEditedText(const QString &key, const QVariant &value)
{
    CCFieldEditor *editor = editedTextEditor();
    if (!editor) {
        return false;
    }
    if (key == QLatin1String("textColor")) {
        changeColor(value.value<QColor>());
        return true;
    }
    if (key == QLatin1String("textFontSize") || key == QLatin1String("textIncreseFontSize") ||
        key == QLatin1String("textDecreseFontSize")) {
        // The font of the selection (the typing font) with the new size, as the font panel
        // would give it.
        const QVariant typing = editor->typingAttributes().value(TextAttribute::Font);
        QFont font = typing.typeId() == QMetaType::QFont ? typing.value<QFont>()
                                                          : TextFormats::defaultFont();
        // textFontSize carries the size itself; the other two step the present one. From 12 points
        // they give 13 and 11.
        const double size = key == QLatin1String("textFontSize")
                                ? value.toDouble()
                                : font.pointSizeF() +
                                      (key == QLatin1String("textIncreseFontSize") ? 1.0 : -1.0);
        // Decreasing 1 point gives 0 and ends here. The negated test also catches a size that is
        // not a number. A font sized in pixels reports -1 points, so neither step reaches a usable
        // size.
        if (!(size > 0.0)) {
            return true;
        }
        font.setPointSizeF(size);
        changeFont(font);
        return true;
    }
    // Keys outside this list and the cases above, textFont and textLigature among them, are
    // reported as not handled.
    static const QStringList styleKeys{
        QStringLiteral("textBold"),           QStringLiteral("textItalic"),
        QStringLiteral("textOutline"),        QStringLiteral("textUnderline"),
        QStringLiteral("textTightenKerning"), QStringLiteral("textLoosenKerning"),
        QStringLiteral("textBaseline"),       QStringLiteral("textChangeBaseline"),
        QStringLiteral("textBetweenCharecter")};
    if (styleKeys.contains(key)) {
        writeTextStyle(TextStyleWrite{key, value});
        return true;
    }
    return false;
}

void FormatCommands::changeFont(const QFont &chosen)
{
    // The family as the rest of the document names fonts, without the font database's foundry.
    QFont font(chosen);
    font.setFamily(PostScriptFontName::familyWithoutFoundry(chosen.family()));
    if (CCTextView *textView = highlightedFieldEditor()) {
        // The callback ignores the font it is given, so whatever the field had before is replaced
        // by the chosen one.
        textView->changeFieldFont([&font](const QFont &) { return font; });
        window().docView()->setNeedsDisplay();
        return;
    }
    writeTextStyle(TextStyleWrite{QStringLiteral("textFont"), font});
}

void FormatCommands::changeColor(const QColor &colour)
{
    // A colour is applied only while this window is on screen.
    if (!colour.isValid() || !window().window() || !window().window()->isVisible()) {
        return;
    }
    if (CCFieldEditor *editor = editedTextEditor()) {
        // The rich text view colours a highlighted field alone.
        editor->endTypingStep();
        // The step is named and the views redrawn only if the editor reports a change.
        if (editor->changeColor(colour)) {
            editor->endTypingStep(Strings::cc(QStringLiteral("Text Color")));
            editor->setNeedsDisplay();
            window().docView()->setNeedsDisplay();
        }
        return;
    }
    const ObjectList objects = selectedComponents();
    // While the panel's active well is this set's, a colour is meant for exactly one object: with
    // none or three selected it is ignored. Without the active well, each selected object gets the
    // colour.
    if (objects.size() != 1 && isDefaultColorWellActive()) {
        return;
    }
    auto *drops = window().commandSet<CanvasDropCommands>();
    if (!drops) {
        return;
    }
    for (CFTComponent *object : objects) {
        drops->dropColour(object, colour);
    }
    if (!objects.empty()) {
        // No undo step is registered in this method; this only names the current one, once for all
        // the objects.
        window().undoManager().setActionName(Strings::cc(QStringLiteral("Change Default Color")));
    }
}

// Brings the colour panel in line with the selection. A single object not being edited shows its
// colour and makes the well active; in other cases the well is let go. Nothing happens unless the
// panel is visible and this set is its target, so windows do not overwrite each other's colour.
void FormatCommands::updateColorPanel()
{
    FormatPanels &panels = FormatPanels::shared();
    const CFTCoreView *view = window().ftView();
    if (!view || !panels.isColourPanelVisible() || panels.target() != this) {
        return;
    }
    const ObjectList objects = selectedComponents();
    if (objects.size() == 1 && !objects.front()->isEditing()) {
        const QColor colour = mainColourOf(objects.front());
        // An object without a usable colour leaves the panel's colour and its active well as they
        // were.
        if (!colour.isValid()) {
            return;
        }
        // Set through the quiet call because this shows the object's colour and is no request to
        // change it.
        panels.setColourQuietly(colour);
        panels.setActiveColourWell(this);
        return;
    }
    if (!objects.empty() && objects.front()->isEditing()) {
        // While the first object is being edited the panel shows opaque black, not the object's
        // colour.
        panels.setColourQuietly(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Shown, then let go: the panel no longer feeds the well.
    if (panels.activeColourWell() == this) {
        panels.setActiveColourWell(nullptr);
    }
}

// Copies the environment's default font into the document's mDefComponentText; without a document
// it does nothing.
void FormatCommands::updateDefaultFont()
{
    if (CFTCoreDoc *doc = window().ftDocument()) {
        doc->mDefComponentText.SetFont(CDDText::environmentDefaultFont());
    }
}

bool FormatCommands::isDefaultColorWellActive() const
{
    return FormatPanels::shared().activeColourWell() == this;
}

// Asks colourPlaceFor which of the object's colours counts and returns it. An invalid QColor means
// there is none, for a null object as for a missing colour; updateColorPanel relies on that.
QColor FormatCommands::mainColourOf(const CFTComponent *object)
{
    if (!object) {
        return {};
    }
    const CDDColor *colour = nullptr;
    switch (CanvasDropCommands::colourPlaceFor(object)) {
    case CanvasDropCommands::ColourPlace::Text:
        colour = object->GetTextColor();
        break;
    case CanvasDropCommands::ColourPlace::Stroke:
        colour = object->GetStrokeColor();
        break;
    case CanvasDropCommands::ColourPlace::Tint:
        colour = object->GetTintImageColor();
        break;
    case CanvasDropCommands::ColourPlace::Fill:
        // An object that is not filled counts as having no colour, whatever its fill colour holds.
        colour = object->IsFilled() ? object->GetFillColor() : nullptr;
        break;
    }
    return colour ? colour->getData() : QColor();
}

} // namespace lw
