#pragma once
// CFTComponent: base class of every design object on a page (text, pictures, shapes, groups,
// address blocks, barcodes, fields). It holds what all of them share (bounds, rotation,
// mirroring, shadow, stroke, fill and gradient, text-wrap settings) and declares the one wide
// virtual interface that the core document, the core view, the canvas, the inspector, printing
// and the archive call without knowing the concrete class. Most operations answer a neutral
// default here (false, 0, none, the empty text); callers ask the capability operation
// (`canFill`, `canRotate`, `canSetText`, …) before using the matching getters and setters.
//
// Units: lengths in points (y grows downward), angles in radians; the angle is kept in
// [-pi, pi]; width and height are never negative (a negative extent toggles the flip).
// Ownership: the object owns its colours, pen, shadow and wrapping path; the object itself is
// owned by its page list in the core document, or by its group or address block.
//
// Change notices: origin, size, angle and editing changes are announced as will-change and
// did-change notices for "originX"/"originY", "sizeX"/"sizeY", "rotateAngle" and "editing" to
// the object's user-interface wrapper (FTModelHooks::componentWrapper; none before the user
// interface exists); geometry, flip and wrap changes also queue "FTMaybeChangeTextWrapping".

#include "CDDColor.h"
#include "CDDPen.h"
#include "CDDShadow.h"
#include "CDDShadowSubject.h"
#include "CDDString.h"
#include "CFTSnapObject.h"
#include "FTGeometry.h"
#include "FTModelTypes.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lw {

class AttributedString;
class CAddressFormat;
class CDDArchive;
class CDDDrawer;
class CDDPicture;
class CDDText;
class CDDVariant;
class CDDWrappingPath;
class CFTCoreView;

// The class ID every design-object class answers from `getClassID`; the archive stores the
// matching class name under "Class ID". 10 to 12 belong to the address-format tree and 17 to
// the layout guideline, which are not design objects; 5, 16, 23 and 24 have names in the
// archive's table but no class.
enum FTClassID : int {
    kClassIDComponent = 0, // the base and the default-style objects
    kClassIDBoxField = 1,
    kClassIDLine = 2, // straight line of older documents, read as a box of shape type 38
    kClassIDText = 3,
    kClassIDCircleText = 4,
    kClassIDTitledText = 5,
    kClassIDPicture = 6,
    kClassIDAddressPanel = 7,
    kClassIDPostalBarcode = 8,
    kClassIDAddressText = 9,
    kClassIDPosition = 10,
    kClassIDKnot = 11,
    kClassIDLeaf = 12,
    kClassIDCounterField = 13,
    kClassIDFileField = 14,
    kClassIDTextExt = 15,
    kClassIDTextExtBlock = 16,
    kClassIDLayoutGuideline = 17,
    kClassIDSmartField = 18,
    kClassIDFilledBasicShape = 19,
    kClassIDTable = 20,
    kClassIDTableCell = 21,
    kClassIDTableDirectGuide = 22,
    kClassIDTableReserved1 = 23,
    kClassIDTableReserved2 = 24,
    kClassIDGroup = 25,
    kClassIDBarCode = 26,
    kClassIDiPhotoTitleField = 27,
    kClassIDApertureTitleField = 28,
    kClassIDPhotosTitleField = 29,
};

class CFTComponent : public CFTSnapObject, public CDDShadowSubject
{
public:
    using ComponentList = std::vector<CFTComponent *>;

    // Builds the defaults below, then applies the position and size through the base's own
    // SetOrigin and SetSize (so a negative extent arrives positive with its flip set).
    CFTComponent(double x, double y, double width, double height);
    ~CFTComponent() override;
    CFTComponent(const CFTComponent &) = delete;
    CFTComponent &operator=(const CFTComponent &) = delete;

    // Lifetime and snapping ------------------------------------------------------------------

    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    QList<float> getXSnapArrayTo() const override;
    QList<float> getYSnapArrayTo() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    // Identity, copying and archive ---------------------------------------------------------

    // Takes bounds, angle, shadow, gradient, stroke and fill settings from the source (not the
    // flips, wrap settings or editing flag). A null source changes nothing.
    virtual void Copy(const CFTComponent *source);
    // Writes (storing archive) or reads the object's record; answers whether it succeeded.
    virtual bool Serialize(const CDDArchive &archive, ComponentList *list);
    virtual int getClassID() const;
    // Resets a style object to its defaults.
    virtual void Init();

    // Geometry -----------------------------------------------------------------------------

    virtual void SetOrigin(double x, double y);
    virtual double GetOriginX() const;
    virtual double GetOriginY() const;
    virtual void SetSize(double width, double height);
    virtual double GetSizeX() const;
    virtual double GetSizeY() const;
    virtual bool sizeDependsOnContents() const;
    // What a change of size scales along with the geometry (a barcode's module width and text
    // size), so that undo can put it back exactly rather than scale it back; null when none.
    virtual QVariant sizeLinkedState() const;
    virtual void restoreSizeLinkedState(const QVariant &state);
    virtual bool canHaveSize(double width, double height) const;
    virtual double GetMinSizeX() const;
    virtual double GetMaxSizeX() const;
    virtual double GetMinSizeY() const;
    virtual double GetMaxSizeY() const;
    virtual bool canRotate() const;
    virtual double GetAngle() const;
    virtual void SetAngle(double angle);
    virtual bool canFlipX() const;
    virtual bool IsFlipX() const;
    virtual void setFlipX(bool flip);
    virtual bool canFlipY() const;
    virtual bool IsFlipY() const;
    virtual void setFlipY(bool flip);
    // A null view is allowed.
    virtual void Move(double dx, double dy, const CFTCoreView *view);
    virtual void ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                     double newX, double newY, double newWidth, double newHeight);

    // Drawing --------------------------------------------------------------------------------

    // The rectangle the drawing covers, grown by half the stroke width when asked.
    virtual QRectF GetNSDrawRect(bool withStroke, double strokeWidth) const;
    // The flags are selected, highlighted and for output; the base draws nothing.
    virtual void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput);
    // Calls Draw(drawer, selected, highlighted, forOutput).
    virtual void DrawWithBleeds(const CDDDrawer *drawer, bool selected, double bleed, double x,
                                double y, double width, double height, bool highlighted,
                                bool forOutput);
    virtual void DrawInPlace(double x, double y, double width, double height, CDDDrawer *drawer,
                             bool flag, const CFTCoreView *view);
    // The eight handles of the turned frame, sized for the view's zoom (crop handles in crop
    // mode); nothing without a drawer or a view.
    virtual void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view);
    virtual void MakeBleedCompatible(double bleed, double labelX, double labelY, double labelWidth,
                                     double labelHeight);

    // Hit testing, handles and mouse operations ---------------------------------------------

    // `selected` is set by the caller to whether the object is selected.
    virtual CFTComponent *PickMe(double x, double y, bool &selected, double tolerance,
                                 actionType &action, int modifierFlags);
    virtual CFTComponent *TestMe(double x, double y, bool &selected, double tolerance);
    // Handle number under the point (5, 6, 7, 9, 11, 13, 14, 15), 0 for none.
    virtual int PickMyDot(double x, double y, double tolerance) const;
    // The cursor rectangles of one kind, as many as the object has.
    virtual QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                              pointsOfRectForCursorRects corners) const;
    virtual void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view);
    virtual bool isIntersectRect(double x1, double y1, double x2, double y2) const;
    virtual void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                          int modifierFlags) const;
    virtual void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                                int handle);
    // The object whose text lies under the point, for editing; none in the base.
    virtual CFTComponent *PickText(double x, double y, double tolerance);

    // Fill -----------------------------------------------------------------------------------

    virtual bool canFill() const;
    virtual bool IsFilled() const;
    virtual void SetFilled(bool filled);
    virtual fillType GetFillingType() const;
    virtual void SetFillingType(fillType type);
    virtual std::set<fillType> supportedFillingType() const;
    virtual const CDDColor *GetFillColor() const;
    // Keeps the first gradient colour in step (with its own opacity). A null colour changes
    // nothing.
    virtual void SetFillColor(const CDDColor *color);
    virtual float GetOpacity() const;
    virtual void SetOpacity(float opacity);
    virtual QImage GetFillingPicture() const;
    virtual void SetFillingPicture(const QImage &picture, const CDDString &reference);
    virtual void SetFillingStyle(fillingMode mode);
    virtual fillingMode GetFillingStyle() const;
    virtual void SetTileScale(float scale);
    virtual float GetTileScale() const;
    virtual const CDDColor *GetFirstGradientFillColor() const;
    virtual const CDDColor *GetSecondGradientFillColor() const;
    // Keeps the fill colour in step (with its own opacity). A null colour changes nothing.
    virtual void SetFirstGradientFillColor(const CDDColor *color);
    virtual void SetSecondGradientFillColor(const CDDColor *color);
    virtual double GetGradientAngle() const;
    virtual void SetGradientAngle(double angle);
    virtual double GetGradientRadialAngle() const;
    virtual void SetGradientRadialAngle(double angle);
    virtual double GetGradientOffset() const;
    virtual void SetGradientOffset(double offset);
    virtual double GetGradientRadialOffset() const;
    virtual void SetGradientRadialOffset(double offset);
    virtual double GetGradientWidth() const;
    virtual void SetGradientWidth(double width);
    // A fraction of the object; held in hundredths.
    virtual double GetGradientRadius() const;
    virtual void SetGradientRadius(double radius);

    // Stroke ---------------------------------------------------------------------------------

    virtual bool canStrok() const;
    virtual bool IsStroked() const;
    virtual void SetStroked(bool stroked);
    virtual const CDDColor *GetStrokeColor() const;
    // Also turns the stroke on. A null colour changes nothing.
    virtual void SetStrokeColor(const CDDColor *color);
    virtual float GetStrokeWidth() const;
    // Also turns the stroke on.
    virtual void SetLineWidth(double width);
    virtual lineStyle GetLineStyle() const;
    // Also turns the stroke on.
    virtual void SetLineStyle(lineStyle style);
    virtual const CDDPen &GetPen() const;
    virtual CDDPen &GetPen();

    // Shadow ---------------------------------------------------------------------------------

    virtual bool CanHaveShadow() const;
    virtual bool HasShadow() const;
    virtual void SetHasShadow(bool hasShadow);
    virtual const CDDShadow *GetShadow() const;
    virtual double GetShadowOffsetDistance() const;
    virtual void SetShadowOffsetDistance(double distance);
    virtual double GetShadowOffsetAngle() const;
    virtual void SetShadowOffsetAngle(double angle);
    virtual double GetShadowBlurRadius() const;
    virtual void SetShadowBlurRadius(double radius);
    virtual void SetShadowColor(const CDDColor *color);
    virtual const CDDColor *GetShadowColor() const;

    // Text, fonts, merge fields and editing ---------------------------------------------------
    // The base has no text: getters answer the neutral value, setters do nothing.

    virtual bool canSetText() const;
    virtual bool canChangeTextStyle() const;
    virtual bool canAlignVertically() const;
    virtual std::optional<AttributedString> GetAttributedString() const;
    virtual void SetAttributedString(const AttributedString &text);
    // The base answers its fill colour.
    virtual const CDDColor *GetTextColor() const;
    virtual void SetTextColor(const CDDColor *color);
    // Bits 0-2 horizontal, bits 4-5 vertical alignment.
    virtual textAlignment GetAlignment() const;
    virtual void SetAlignment(textAlignment alignment);
    virtual bool canSetListType() const;
    virtual void SetListType(listType type);
    virtual listType GetListType() const;
    virtual float GetSpacingCharacter() const;
    virtual void SetSpacingCharacter(float spacing);
    virtual void loosenKerning();
    virtual void tightenKerning();
    virtual float GetSpacingLine() const;
    virtual void SetSpacingLine(float spacing);
    virtual float GetSpacingBeforeParagraph() const;
    virtual void SetSpacingBeforeParagraph(float spacing);
    virtual float GetSpacingAfterParagraph() const;
    virtual void SetSpacingAfterParagraph(float spacing);
    virtual bool canSetInsetOffset() const;
    virtual double GetInsetOffset() const;
    virtual void SetInsetOffset(double inset);
    // The font, none without text; `mixed` (may be null) tells whether the text has several.
    virtual std::optional<QFont> GetFont(bool *mixed) const;
    virtual void SetFont(const QFont &font);
    // Every font of the text to this point size, or its own size plus `change`.
    virtual void SetFontSize(double size);
    virtual void ChangeFontSize(double change);
    // The text's attribute dictionary (AttributedString attribute names); empty without text.
    virtual QVariantMap GetFontAttr(bool *mixed) const;
    virtual void SetFontAttr(const QVariantMap &attributes);
    virtual void setBaseline(float baseline);
    virtual void changeBaseline(double change);
    virtual void setBold(bool bold);
    virtual void setItalic(bool italic);
    virtual void outline();
    virtual void underline();
    virtual bool IsHyphenation() const;
    virtual void SetHyphenation(bool on);
    virtual bool IsEqualFont(const QFont &font) const;
    virtual bool IsEqualFontAttr(const QVariantMap &attributes) const;
    virtual bool containDataFields() const;
    virtual void setHighlightedDataField(textTagAttribute tag);
    virtual textTagAttribute getHighlightedDataField() const;
    virtual textCategory GetTextCategory() const;
    virtual void SetTextCategory(textCategory category);
    virtual CFTComponent *GetObjectForTextCategory(textCategory category);
    virtual const CFTComponent *GetObjectForTextCategory(textCategory category) const;
    // Writes up to `capacity` categories into `out` and answers how many.
    virtual int GetContainTextCategories(textCategory *out, int capacity) const;
    virtual void AnchorText(void *range);
    virtual int numberOfDataFields() const;
    virtual void setContainDataFields(const textTagAttribute *tags, unsigned int count);
    virtual void SyncLinkedHeight();
    virtual bool setFormat(const CAddressFormat *format, int flags);
    virtual const CAddressFormat *getFormat() const;
    virtual bool canHighlighted() const;
    virtual void SetString(const CDDString &text);
    // The plain text; empty without text.
    virtual QString GetTextData() const;
    // Whether `textStorage` is this object's text storage.
    virtual bool isTextEqual(const void *textStorage) const;
    virtual CDDText *GetText() const;
    virtual void SetString2(bool toFrom, textCategory category, addressType type,
                            const CDDString &text, textCategory sourceCategory, bool flag);
    virtual bool canSetTextCapitalization() const;
    virtual enTextCapitalization textCapitalization() const;
    virtual void setTextCapitalization(enTextCapitalization capitalization);
    virtual int GetLocation() const;
    virtual void spellCheckingForNextSubComponent();
    virtual bool isEditing() const;
    // Stores a changed value between will-change and did-change notices for "editing".
    virtual void setEditing(bool editing);
    virtual bool isFieldEditor() const;
    virtual double GetEditingOriginX() const;
    virtual double GetEditingOriginY() const;
    virtual double GetEditingSizeX() const;
    virtual double GetEditingSizeY() const;
    virtual void startEditText(void *argument);
    virtual void startEditText2(void *argument, double x, double y);
    virtual CFTComponent *endEditText();

    // Picture content ----------------------------------------------------------------------

    virtual bool canSetImage() const;
    virtual bool hasImage() const;
    virtual bool isTintedImage() const;
    virtual void setTintedImage(bool tinted);
    virtual const CDDColor *GetTintImageColor() const;
    virtual void SetTintImageColor(const CDDColor *color);
    virtual bool IsMasked() const;
    virtual void SetMasked(bool masked);
    virtual const CDDPicture *getMask() const;
    virtual void setMask(const CDDPicture &mask);
    virtual float GetImageOpacity() const;
    virtual void SetImageOpacity(float opacity);
    virtual bool hasImageOriginalSize() const;
    virtual bool isReplaceable() const;
    virtual void setReplaceable(bool replaceable);
    // Source URL of a picture from the web; empty for none.
    virtual QString getURL() const;
    virtual QString getWebSiteURL() const;

    // Shape ----------------------------------------------------------------------------------

    virtual bool canSetShape() const;
    virtual compType getType() const;
    virtual void setType(compType type);
    virtual bool canCurved() const;
    virtual double GetCurveRadius() const;
    virtual void SetCurveRadius(double radius);
    virtual bool canChangeSideCount() const;
    virtual double GetSideCount() const;
    virtual void SetSideCount(double count);

    // Sub-objects (groups, address blocks and tables answer these) ----------------------------

    // The base answers a list holding only the object itself.
    virtual ComponentList GetRespondingComponents(ft_situation situation);
    virtual ComponentList getSelectedItems();
    virtual ComponentList deleteSubComponents();
    virtual ComponentList getSubComponents();
    virtual ComponentList getSelectedSubComponents();
    virtual ComponentList getHighlightedItems();
    virtual void clearSelectedSubComponents();
    virtual bool canPickSubComponents() const;
    // PickMe at (x1, y1).
    virtual CFTComponent *PickMyRect(double x1, double y1, double x2, double y2, bool &selected,
                                     double tolerance, actionType &action, int modifierFlags);
    virtual CFTComponent *PickSubComponent(double x, double y, bool &selected, double tolerance,
                                           actionType &action, int modifierFlags);

    // Text wrap, outline and menu --------------------------------------------------------------

    virtual double GetInset() const;
    virtual void SetInset(double inset);
    virtual textWrap GetWrapType() const;
    virtual void SetWrapType(textWrap type);
    virtual bool IsConvex() const;
    // The outline in model coordinates, unturned; the base answers its bounds.
    virtual QPainterPath GetPath() const;
    // The outlines text flows around, owned by the object.
    virtual std::vector<CDDWrappingPath *> GetPathForTextWrap();
    // Bit set of the context-menu commands that apply (64 box, 8 text, …).
    virtual int GetMenuAllowMask() const;
    virtual void didSetForSubcomponents();
    virtual void onDelete();

    // Addresses, data formats and per-label values -------------------------------------------

    virtual addressType GetAddressType() const;
    virtual void SetAddressType(addressType type);
    virtual bool IsPreferredAddress() const;
    virtual void SetPreferredAddress(bool preferred);
    virtual void SetDataFormat(const CDDString &format);
    virtual CDDString GetDataFormat() const;
    virtual void setLabel(const CDDString &label);
    virtual const CDDText *getLabel() const;
    // A picture's image, or a text; invalid for none.
    virtual QVariant GetObjectData() const;
    virtual void SetObjectData(const QVariant &data);
    virtual bool updateFormatRules();
    virtual bool updatePhoneticRules(bool flag);
    virtual void SetDataPlacing(placingMode mode);
    virtual placingMode GetDataPlacing() const;
    // Whether the object's value changes from label to label.
    virtual bool haveIterator() const;
    virtual void Reset();
    virtual void Clear();
    // `labelIndex` counts labels from 1.
    virtual void SetValue(int labelIndex);
    virtual void SetValue2(const CDDVariant &value);
    // The picture object that carries the object's image (a filled shape's picture fill).
    virtual CFTComponent *GetFTFillingPicture() const;
    virtual void SetFTFillingPicture(CFTComponent *picture);
    // The handle's point on the turned object; nothing when a pointer is null.
    virtual void GetDotCoord(int handle, double *x, double *y) const;
    virtual void setDataRef(const CDDString &reference);
    virtual CDDString getDataRef() const;
    // true: recipient (also for objects without a role), false: sender.
    virtual bool GetToFrom() const;
    virtual void SetToFrom(bool toFrom);
    // The box around the turned bounds as (left, top, right, bottom), or the bounds themselves
    // when `ignoreRotation` is set; nothing when a pointer is null.
    virtual void GetDrawRect(double *left, double *top, double *right, double *bottom, bool flag,
                             bool ignoreRotation) const;
    virtual void ChangeObjectRadius(double radius, double x, double y);

    // Non-virtual members ----------------------------------------------------------------------

    // Handle number of a point against an axis-aligned rectangle.
    static int PickDot(double x, double y, double tolerance, double rectX, double rectY,
                       double rectWidth, double rectHeight);
    // New bounds for a dragged handle; with `normalise` a negative extent swaps the handle side.
    static void ChangeBoundWithDot(int &handle, double dx, double dy, double &x, double &y,
                                   double &width, double &height, bool normalise);
    static bool comparePositionByX(const CFTComponent *a, const CFTComponent *b);
    static bool comparePositionByY(const CFTComponent *a, const CFTComponent *b);
    // The reading factory: a new object of the record's class, read from the record, owned by
    // the caller (or by `list`, which receives it when given), or none. See FTComponentFactory.
    static CFTComponent *SerializeFromArchive(const CDDArchive &archive, ComponentList *list,
                                              CFTComponent *styleSource);
    // Cursor rectangles of any rectangle.
    static QList<SRect> getCursorRectsByType(cursorType kind, double halfSize, double x,
                                             double y, double width, double height, double angle,
                                             pointsOfRectForCursorRects corners);

    // Marks the wrapping path stale and queues "FTMaybeChangeTextWrapping".
    void InvalidateLastPathValid();
    // Draws the object's shadow (from its cached image) when it has one and the drawing context
    // is not itself rendering a shadow image; objects call it first in their Draw.
    void DrawShadow(const CDDDrawer *drawer);
    // One selection dot of `dotSize` centred on (x, y): a crop handle or a plain one.
    static void DrawSelectionDot(CDDDrawer *drawer, double x, double y, double dotSize,
                                 bool cropMode);

    // What the shadow renderer reads of the object: frame, pen width, turn, flips, the fill and
    // stroke colours' identities, and the image opacity of pictures and picture-filled shapes.
    Geometry shadowGeometry() const override;
    // Draws the object unturned and unmirrored with Draw(drawer, false, false, false); the
    // angle and flips are put back afterwards without notices. Objects with text override it
    // to leave their text's own shadow out.
    void drawForShadow(const CDDDrawer *drawer) override;
    // The bounds, narrowed to float.
    QRectF GetNSBoundRect() const;
    // SetOrigin, then SetSize.
    void SetNSBoundRect(const QRectF &rect);
    // The bounds at the start of the last move or resize, narrowed to float.
    QRectF GetNSLastRect() const;

    // Data members' accessors ----------------------------------------------------------------

    bool isLastPathValid() const { return m_lastPathValid; }
    bool isShadowCacheValid() const { return m_shadow.mIsCacheValid; }
    // Marks the cached shadow image out of date; the next drawing renders it again.
    void invalidateShadowCache() { m_shadow.mIsCacheValid = false; }
    int operationHandle() const { return m_operationHandle; }
    double storedTextWrapInset() const { return m_textWrapInset; }
    textWrap storedTextWrapType() const { return m_textWrapType; }

protected:
    // Will-change and did-change notices to the object's wrapper (nothing without one).
    void willChangeValueForKey(const QString &key) const;
    void didChangeValueForKey(const QString &key) const;
    // After a resize in the unturned frame of an object turned by angle: turns the new centre
    // about the old one, so the handle opposite the dragged one stays where it was on the page.
    void turnCentreAbout(double angle, double oldCentreX, double oldCentreY);
    // A negative width or height mirrors the object: flips it, moves the origin across and
    // leaves the size positive.
    void flipForNegativeSize(double &width, double &height);
    // (x, y) turned back by the object's angle about its centre: the point in its unturned frame.
    FTPoint unturnedPoint(double x, double y) const;
    // Whether (x, y) lies strictly inside the object's unturned frame.
    bool unturnedFrameContains(double x, double y) const;

    // Fields, in the order of the data model; subclasses read and write them directly where
    // they must bypass the notices (archive reading, style copying).
    bool m_hasShadow = false;
    CDDShadow m_shadow;
    bool m_editing = false;
    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_angle = 0.0;
    bool m_flipX = false;
    bool m_flipY = false;
    CDDColor m_fillColor = CDDColor::none();
    double m_operationX = 0.0;
    double m_operationY = 0.0;
    double m_operationWidth = 0.0;
    double m_operationHeight = 0.0;
    int m_operationHandle = 0;
    CDDColor m_strokeColor{0.0f, 0.0f, 0.0f, 1.0f};
    CDDPen m_pen;
    bool m_stroked = false;
    // Built on demand; deleted with the object (the deleter travels with the pointer).
    std::shared_ptr<CDDWrappingPath> m_wrappingPath;
    bool m_lastPathValid = false;
    double m_textWrapInset = 0.0;
    textWrap m_textWrapType = wrapTextNone;
    CDDColor m_firstGradientColor = CDDColor::none();
    CDDColor m_secondGradientColor = CDDColor::none();
    double m_gradientAngle = 0.0;
    double m_gradientOffset = 0.0;
    double m_gradientRadialAngle = 0.0;
    double m_gradientRadialOffset = 0.0;
    bool m_filled = false;
    fillType m_fillingType = fillTypeColor;
    double m_gradientRadius = 50.0; // hundredths
    double m_gradientWidth = 0.0;
};

} // namespace lw
