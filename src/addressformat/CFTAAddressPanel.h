#pragma once
// CFTAAddressPanel: the address block (class ID 7): the recipient's or the sender's address as
// rows of fields. It owns one CFTAddressText per field of its own copy of an address format,
// and a CFTABarcode for a format with a postal-barcode field (category 106), placed above or
// below the address as the format puts its leaf. The block lays its fields out row by row by
// the format: empty fields of mode 2 disappear together with their delimiters (a field keeps
// its delimiter only while a field with a value follows it in its row), rows without a shown
// field take no room, and the block grows and shrinks with its texts while keeping the edge
// named by its alignment in place (left, centre or right; top, middle or bottom), also when it
// is turned. Layout is lazy: setters mark the block and the next drawing lays it out.
//
// Fields are laid out unturned; the drawing turns them with the block (except while they are
// edited in place, when the block is drawn unturned). The block's text style (a
// CFTDefComponentText) is copied to new fields and every style change goes to all fields.
//
// Units: points, y growing downward, angles in radians. Ownership: the block owns its fields
// and its format copy; `Ungroup` hands the fields to the caller. Main thread only.

#include "CFTABarcode.h"
#include "CFTAddressText.h"
#include "CFTDefComponentText.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lw {

class CAddressFormat;

class CFTAAddressPanel : public CFTComponent, public CFTABarcodeHost
{
public:
    // The notices sent to the block's wrapper around barcode changes.
    static QString visibleBarcodeKey() { return QStringLiteral("visibleBarcode"); }
    static QString locationBarcodeKey() { return QStringLiteral("locationBarcode"); }

    // A recipient block without a format (the archive's maker).
    CFTAAddressPanel();
    // A block of the role; the style source's font attributes (without their colour) become the
    // block's text style; a format is applied with flags 1.
    CFTAAddressPanel(bool toFrom, const CAddressFormat *format, const CFTComponent *style);
    ~CFTAAddressPanel() override;

    // Fields -------------------------------------------------------------------------------------

    int memberCount() const { return int(m_members.size()); }
    CFTText *memberAt(int index) const;
    // With reuse, the existing field of the category; otherwise a new one, appended.
    CFTText *createObjectFromType(textCategory category, bool reuse);
    // Field walks: initEnumerator clears the marks; the getters answer the first unmarked
    // field (of the category) and mark it; with `create`, a missing one is made.
    void initEnumerator();
    CFTText *getNextAddressComponent();
    CFTText *getNextAddressComponent(textCategory category, bool create);
    CFTText *getAddressComponentWithTextCategory(textCategory category) const;
    bool containKey(textCategory category) const;
    CDDText *getText(textCategory category) const;
    // The field's mode; 0 without a field (the postal barcode answers 1).
    fieldMode getMode(textCategory category) const;
    // Ends editing, sets the mode of every field of the category, marks for layout.
    void setMode(textCategory category, fieldMode mode);
    bool isEnabled(textCategory category) const;
    // Takes the field out of the list without deleting it (the caller owns it then).
    void eraseAddressComponent(CFTText *member);
    bool removeAddressComponent(CFTText *member);
    // The next unmarked field of the category is deleted and `member` (owned now) takes its
    // place, marked.
    void replaceAddressComponent(textCategory category, CFTText *member);
    // The field of the leaf after `member`'s leaf in its row (in `format`, or the block's).
    CFTText *getAddressComponentNextToComponent(const CFTText *member, bool sameRow,
                                                CAddressFormat *format);
    // The field of the leaf before `member`'s leaf: in its row with `sameRow`, else across rows.
    CFTText *getAddressComponentPrevToComponent(const CFTText *member, bool sameRow,
                                                CAddressFormat *format);

    // Format and layout ---------------------------------------------------------------------------

    // Applies a clone of `format` (flag bits: 1 apply the leaves' modes and fixed texts, 2 keep
    // the fields' labels, 4 do not mark for layout) and answers the format held before; null
    // for a null format (nothing changes).
    std::unique_ptr<CAddressFormat> replaceFormat(const CAddressFormat *format, int flags);
    // replaceFormat, dropping the old format; false for a null format.
    bool setFormat(const CAddressFormat *format, int flags) override;
    const CAddressFormat *getFormat() const override { return m_format.get(); }
    void updateFormat();
    // Lays the block out as drawing it for output does, without drawing: what a print run
    // measures before it prints.
    void layOutForOutput();
    bool updateFormatRules() override;
    bool updatePhoneticRules(bool keepInnerCommas) override;
    // updateFormatRules() then updatePhoneticRules(keepInnerCommas) over one enumeration of
    // the format; answers whether the second changed a field.
    bool updateDelimiterRules(bool keepInnerCommas);
    double getNewHeight();
    void applyAlignment();
    float getXMargin() const { return float(m_xMargin); }
    float getYMargin() const { return float(m_yMargin); }
    float contentWidth() const { return m_contentWidth; }
    float contentHeight() const { return m_contentHeight; }
    void setNeedAutoExpand(bool need) { m_needAutoExpand = need; }
    bool needAutoExpand() const { return m_needAutoExpand; }
    bool needsLayout() const { return m_needsLayout; }
    void ExpandByText();
    void setIsEditMode(bool editMode);
    bool isEditMode() const { return m_editMode; }
    bool isEmpty() const { return m_empty; }
    void setIsEmpty(bool empty) { m_empty = empty; }
    CFTText *currentMember() const { return m_currentMember; }

    // Role, country and barcode --------------------------------------------------------------------

    const CDDString &countryCode() const { return m_countryCode; }
    void setCountryCode(const CDDString &code) { m_countryCode = code; }
    const CDDString &formatName() const { return m_formatName; }
    bool isBarcodeHidden() const;
    void setBarcodeVisible(bool visible);
    void setBarcodeLocation(int location);
    // The postal barcode field's location; -1 when the format has none.
    int getBarcodeLocation() const;
    bool isFIMBarcodeAllow() const { return true; }
    void SwitchCountryFieldVisible();
    void postalBarcodeDidChange(CFTABarcode *member) override;

    // Merging and editing ---------------------------------------------------------------------------

    // Target category -1 means the category itself; keepComma keeps a trailing comma that the
    // field's text has (printing).
    void SetString2(bool toFrom, textCategory category, addressType type, const CDDString &text,
                    textCategory targetCategory, bool keepComma) override;
    void startEditText2(void *editor, double x, double y) override;
    // The argument points to an unsigned movement: 18 backward, anything else forward.
    void startEditText(void *movement) override;
    CFTComponent *endEditText() override;
    CFTComponent *PickText(double x, double y, double tolerance) override;
    bool isEditing() const override { return m_editingMember; }
    double GetEditingOriginX() const override;
    double GetEditingOriginY() const override;
    double GetEditingSizeX() const override;
    double GetEditingSizeY() const override;
    CDDText *GetText() const override;
    bool isTextEqual(const void *textStorage) const override;
    void mouseClickTransform(double &x, double &y) const;

    // Grouping ----------------------------------------------------------------------------------------

    // Takes a free address field (owned from now on).
    void GroupObject(CFTComponent *field);
    void Group(const ComponentList &fields);
    // Hands the shown fields to `out` where they stand on the page; deletes the others.
    void Ungroup(ComponentList &out);
    bool canSplitToAddressFields() const { return true; }

    // Design-object interface ---------------------------------------------------------------------------

    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    int getClassID() const override;
    compType getType() const override;
    int GetMenuAllowMask() const override;
    void SetOrigin(double x, double y) override;
    void Move(double dx, double dy, const CFTCoreView *view) override;
    bool sizeDependsOnContents() const override { return true; }
    bool canHaveSize(double width, double height) const override { return false; }
    bool canRotate() const override { return true; }
    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override { return 0; }
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;
    // Left, right, top and bottom snap coordinates.
    void getSnapPoints(double &left, double &right, double &top, double &bottom) const;
    // The snap points' extent, turned with the block (unturned while editing).
    void getTurnedSnapPoints(double &left, double &right, double &top, double &bottom) const;
    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;

    bool canFill() const override { return true; }
    bool IsFilled() const override;
    void SetFilled(bool filled) override;
    fillType GetFillingType() const override { return fillTypeColor; }
    std::set<fillType> supportedFillingType() const override { return {fillTypeColor}; }
    const CDDColor *GetFillColor() const override;
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;

    bool canChangeTextStyle() const override { return true; }
    bool canAlignVertically() const override { return true; }
    const CDDColor *GetTextColor() const override;
    void SetTextColor(const CDDColor *color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    float GetSpacingCharacter() const override { return float(m_characterSpacing); }
    void SetSpacingCharacter(float spacing) override;
    void loosenKerning() override;
    void tightenKerning() override;
    float GetSpacingLine() const override { return float(m_lineSpacing); }
    void SetSpacingLine(float spacing) override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double change) override;
    QVariantMap GetFontAttr(bool *mixed) const override;
    void SetFontAttr(const QVariantMap &attributes) override;
    void setBaseline(float baseline) override;
    void changeBaseline(double change) override;
    void outline() override;
    void underline() override;

    CFTComponent *GetObjectForTextCategory(textCategory category) override;
    const CFTComponent *GetObjectForTextCategory(textCategory category) const override;
    int GetContainTextCategories(textCategory *out, int capacity) const override;
    bool canHighlighted() const override { return true; }
    bool canSetTextCapitalization() const override { return true; }
    enTextCapitalization textCapitalization() const override;
    void setTextCapitalization(enTextCapitalization capitalization) override;
    addressType GetAddressType() const override;
    void SetAddressType(addressType type) override;
    bool IsPreferredAddress() const override { return m_preferredAddress; }
    void SetPreferredAddress(bool preferred) override;
    void Reset() override;
    void SetValue(int labelIndex) override;
    bool GetToFrom() const override { return m_toFrom; }
    void SetToFrom(bool toFrom) override;

    const CFTDefComponentText &defaultText() const { return m_defaultText; }
    // The block's text style alone (the one new fields take), its fields left as they are:
    // for putting back a style whose fields are put back one by one.
    void setTextStyleOnly(const QVariantMap &attributes);

private:
    struct RowMeasure {
        double width = 0.0;
        double height = 0.0;
    };

    void init(bool toFrom);
    CFTText *adopt(CFTText *member);
    bool visited(const CFTText *member) const { return m_visited.contains(member); }
    using LeafRows = std::vector<std::vector<CAddressFormat *>>;
    using MemberRows = std::vector<std::vector<CFTText *>>;
    // The format's leaves, row by row (empty without a format with rows).
    // The format's leaves row by row; kept until the format is replaced.
    const LeafRows &formatRows() const;
    void applyFormatRules(const LeafRows &rows, const MemberRows &members);
    bool applyPhoneticRules(const LeafRows &rows, const MemberRows &members, bool keepInnerCommas);
    bool showAllWhileLaidOut() const;
    // The shown fields of a row of leaves, whose fields are `members`.
    std::vector<CFTText *> getRow(const std::vector<CAddressFormat *> &leaves,
                                  const std::vector<CFTText *> &members) const;
    RowMeasure getRowBound(const std::vector<CFTText *> &row) const;
    double rowLocX(double widest, double width);
    void setRow(const std::vector<CFTText *> &row, double x, double top);
    void updateLocY(int alignment, double oldWidth, double oldHeight, double oldX, double oldY);
    // Moves the block and its fields without marking the layout.
    void shiftBy(double dx, double dy);
    void markLayout() { m_needsLayout = true; }
    // A style change to the block's text style (when asked) and every field; marks the layout.
    void applyStyle(const std::function<void(CFTComponent &)> &change, bool toDefaultText);
    // The field of every leaf of formatRows(), row by row (null where a leaf has none): each
    // leaf takes the first field of its category that no earlier leaf took. Kept until the
    // fields or the format change.
    const MemberRows &leafMembers() const;
    // Drops what is kept of the fields' places: call on every change to m_members.
    void membersChanged() { m_leafMembers.reset(); }
    // The record of the block as it is laid out now.
    bool serializeLaidOut(const CDDArchive &archive, ComponentList *list);
    // A field kept from an earlier replacement coming back: it is owned as a member again.
    void takeBackReplaced(CFTText *member);
    // The fields taking part in clicks, Tab and cursor rectangles, in leaf order.
    std::vector<CFTText *> eligibleFields();
    void beginEditingMember(CFTText *member, void *editor, bool selectAll);
    void endMemberEditing();
    // The label geometry of the selection tab.
    double boxLabelSize() const;
    void rotateAboutCentre(double &x, double &y, double angle) const;

    std::vector<std::unique_ptr<CFTText>> m_members;
    // Fields taken out by replaceAddressComponent, kept alive for the undo steps naming them.
    std::vector<std::unique_ptr<CFTText>> m_replaced;
    CFTText *m_currentMember = nullptr;
    double m_characterSpacing = 0.0;
    double m_lineSpacing = 0.0;
    double m_xMargin = 5.0;
    double m_yMargin = 5.0;
    double m_minWidth = 40.0;
    double m_minHeight = 10.0;
    std::unique_ptr<CAddressFormat> m_format;
    // formatRows() of m_format: a print run asks for it several times a label.
    mutable std::optional<LeafRows> m_formatRows;
    // leafMembers(): every merged label lays out and draws the block through it.
    mutable std::optional<MemberRows> m_leafMembers;
    bool m_empty = true;
    bool m_toFrom = true;
    bool m_editMode = false;
    addressType m_addressSource = addressTypeWork;
    bool m_preferredAddress = true;
    bool m_ungrouping = false;
    CFTDefComponentText m_defaultText;
    bool m_needAutoExpand = false;
    bool m_editingMember = false;
    bool m_restLayoutPending = false; // editing ended, the layout at rest not yet made
    double m_cornerRadius = 5.0;
    bool m_barcodeHidden = true;
    int m_locationOfBarcode = 1;
    bool m_needsLayout = true;
    CDDString m_formatName;
    CDDString m_countryCode;
    bool m_drawingForOutput = false;
    float m_contentWidth = 5.0f;
    float m_contentHeight = 5.0f;
    // The enumeration marks: a block has a dozen fields or so, and every merged field and
    // laid-out row enumerates, so a short list that keeps its room beats a node per mark.
    class VisitedMembers
    {
    public:
        void clear() { m_members.clear(); }
        bool contains(const CFTText *member) const
        {
            return std::find(m_members.begin(), m_members.end(), member) != m_members.end();
        }
        void insert(const CFTText *member)
        {
            if (!contains(member))
                m_members.push_back(member);
        }
        void erase(const CFTText *member) { std::erase(m_members, member); }

    private:
        std::vector<const CFTText *> m_members;
    };
    VisitedMembers m_visited;
};

} // namespace lw
