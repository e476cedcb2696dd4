#pragma once
// CFTTextExt: the linked text frame (class ID 15): multi-paragraph rich text with lists, data
// fields, hyphenation and vertical forms, held in a rich-text block of the text engine. Frames
// can be linked into a chain through which one text flows: it fills the first frame, goes on in
// the second, and so on; what does not fit into the last frame is hidden and that frame shows
// the overflow mark. The frames of a chain share one text and one layout manager; each frame's
// container is its place in the chain, so linking and unlinking only move containers between
// layout managers and the text re-flows by itself. A single frame is a chain of one.
//
// Links are undoable through the undo manager the user interface hands out for a frame
// (setUndoManagerProvider); so are the edits of the frame's text made through this interface.
// Units: points and radians. The frame owns its block; the block keeps the chain's text alive.
// Main thread only.

#include "CCTextExtContainerOwner.h"
#include "CDDTextBlock.h"
#include "CFTComponent.h"

#include <QHash>

#include <functional>
#include <optional>
#include <memory>

namespace lw {

class CCLayoutManager;
class CCTextExtContainer;
class CDDTextBlockStorage;
class TextStorage;
class TextView;
class UndoManager;

class CFTTextExt : public CFTComponent, public CCTextExtContainerOwner
{
public:
    using UndoManagerProvider = std::function<UndoManager *(const CFTTextExt *)>;
    using EditorProvider = std::function<TextView *(CFTTextExt *)>;
    // Where a frame lies: the side (page or master page index), the layer and the page kind.
    struct Placement {
        int side = 0;
        bool backLayer = false;
        bool master = false;
        bool operator==(const Placement &) const = default;
    };
    // Answers where a frame lies in its document; nothing when it lies in none.
    using PlacementLookup = std::function<std::optional<Placement>(const CFTTextExt *)>;
    // Brings the window to the frame's side, layer and page kind and selects only the frame.
    using PlacementShow = std::function<void(CFTTextExt *, const Placement &)>;

    // Handle numbers of the in-port and out-port.
    static constexpr int kInPort = 29;
    static constexpr int kOutPort = 31;

    CFTTextExt(double x, double y, double width, double height);
    ~CFTTextExt() override;

    CDDTextBlock &textBlock() { return m_block; }
    const CDDTextBlock &textBlock() const { return m_block; }

    // Chain ----------------------------------------------------------------------------------------

    CCLayoutManager *layoutManager() const;
    TextStorage *textStorage() const;
    // -1 while the frame's container is in no chain.
    int textExtIndex() const;
    int textExtCount() const;
    CFTTextExt *textExtAtIndex(int index) const;
    CFTTextExt *prevTextExt() const { return textExtAtIndex(textExtIndex() - 1); }
    CFTTextExt *nextTextExt() const;

    // Puts the frame's container into the chain at the index (out of its own chain first) and
    // registers taking it out again; action "CONNECT_TEXT_EXT" when none is set.
    static void insertTextContainer(const std::shared_ptr<CCTextExtContainer> &container,
                                    const std::shared_ptr<CDDTextBlockStorage> &chain, int index,
                                    UndoManager *undo);
    // Takes the container at the index out of the chain and registers putting it back;
    // action "UNCONNECT_TEXT_EXT" when none is set.
    static void removeTextContainerAtIndex(int index,
                                           const std::shared_ptr<CDDTextBlockStorage> &chain,
                                           UndoManager *undo);
    // Links this new frame after (or before) `source`, taking its look first.
    void linkTo(CFTTextExt *source, bool after);
    // The same, registered with `undo` (the step that made this frame, so that undo and redo
    // take and give back the frame with its link); null: not undoable.
    void linkTo(CFTTextExt *source, bool after, UndoManager *undo);

    static void setUndoManagerProvider(UndoManagerProvider provider);
    static void setEditorProvider(EditorProvider provider);
    // Editing a chain follows the frame the user opened: the window moves to its side and
    // layer, and only the frames lying there start editing.
    static void setPlacementHooks(PlacementLookup lookup, PlacementShow show);

    // Own virtual operations --------------------------------------------------------------------

    virtual void SetDelimeterString(const CDDString &text) { m_delimiterString = text; }
    virtual CDDString GetDelimiterString() const { return m_delimiterString; }
    virtual void SetFormatString(const CDDString &text) { m_formatString = text; }
    virtual CDDString GetFormatString() const { return m_formatString; }
    virtual void SetVerticalForms(bool vertical);
    virtual bool IsVerticalForms() const { return m_block.IsVerticalForms(); }

    void copyInheritedAttributes(const CFTTextExt *other);
    void copyAttributesToString(AttributedString *target) const;
    void startEditTextForThisBlock(void *argument);
    void endEditTextForThisBlock();
    bool needsAutoadjustTabStops() const { return m_adjustTabStops; }

    // CCTextExtContainerOwner -------------------------------------------------------------------

    QRectF textExtFrame() const override;
    bool isEditingTextExt() const override { return isEditing(); }
    void startEditingTextExt() override { startEditText(nullptr); }

    // Design-object interface ------------------------------------------------------------------

    int getClassID() const override;
    compType getType() const override;
    int GetMenuAllowMask() const override;
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

    void SetOrigin(double x, double y) override;
    void SetSize(double width, double height) override;
    void SetAngle(double angle) override;
    void Move(double dx, double dy, const CFTCoreView *view) override;
    bool canRotate() const override { return true; }

    void Draw(const CDDDrawer *drawer, bool withFrame, bool unused, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    void onDelete() override;

    bool canFill() const override { return true; }
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }
    std::set<fillType> supportedFillingType() const override { return {0}; }
    bool IsFilled() const override { return m_textFilled; }
    void SetFilled(bool filled) override;
    const CDDColor *GetFillColor() const override { return &m_backgroundColor; }
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;

    bool canSetText() const override { return true; }
    bool canChangeTextStyle() const override { return true; }
    bool canSetListType() const override { return true; }
    bool canSetInsetOffset() const override { return true; }
    bool isEditing() const override { return m_block.isEditing(); }
    std::optional<AttributedString> GetAttributedString() const override;
    void SetAttributedString(const AttributedString &text) override;
    const CDDColor *GetTextColor() const override { return m_block.getTextColor(); }
    void SetTextColor(const CDDColor *color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    void SetListType(listType type) override;
    listType GetListType() const override { return m_block.GetListType(); }
    float GetSpacingCharacter() const override { return m_block.GetSpacingCharacter(); }
    void SetSpacingCharacter(float spacing) override;
    float GetSpacingLine() const override { return m_block.GetSpacingLine(); }
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override { return m_block.GetSpacingAfterParagraph(); }
    void SetSpacingAfterParagraph(float spacing) override;
    bool IsHyphenation() const override { return m_block.IsHyphenation(); }
    void SetHyphenation(bool on) override;
    bool containDataFields() const override { return !m_block.containDataFields().isEmpty(); }
    void setHighlightedDataField(textTagAttribute tag) override;
    textTagAttribute getHighlightedDataField() const override;
    double GetInsetOffset() const override { return m_block.GetInsetOffset(); }
    void SetInsetOffset(double inset) override;
    std::optional<QFont> GetFont(bool *mixed) const override { return m_block.GetFont(mixed); }
    void SetFont(const QFont &font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double change) override;
    QVariantMap GetFontAttr(bool *mixed) const override { return m_block.GetFontAttr(mixed); }
    void SetFontAttr(const QVariantMap &attributes) override;
    void setBaseline(float baseline) override;
    void changeBaseline(double change) override;
    void setBold(bool bold) override;
    void setItalic(bool italic) override;
    void outline() override;
    void underline() override;
    void AnchorText(void *range) override;
    QString GetTextData() const override { return m_block.getString().getData(); }
    void SetString(const CDDString &text) override;
    bool isTextEqual(const void *textStorage) const override;
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;
    // Checks the frame's part of the chain's text: edits the frame with the first misspelled
    // word of its part selected, or tells the window to go on with the next object.
    void spellCheckingForNextSubComponent() override;

private:
    // Runs an edit of the chain's text as one undoable step that restores the text before it.
    void editText(const std::function<void()> &edit);
    UndoManager *undoManager() const;
    // Reading: the chain links of a current record, the look every record form carries, and
    // the older form whose "Blocks" list describes this frame and the frames linked after it.
    void readLinks(const CDDArchive &archive, QHash<qint64, CFTComponent *> *table);
    void readFrameLook(const CDDArchive &record);
    bool readOlderBlocks(const CDDArchive &archive, ComponentList *list);
    // Identifier of a frame in a written document; never 0.
    static qint64 frameID(const CFTTextExt *frame);

    CDDTextBlock m_block;
    bool m_textFilled = false;
    CDDColor m_backgroundColor = CDDColor::none();
    int m_alignment = 0;
    double m_angleWhileEditing = 0.0;
    CDDString m_formatString;
    CDDString m_delimiterString;
    bool m_adjustTabStops = false;
};

} // namespace lw
