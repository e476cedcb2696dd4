#pragma once
// CComponent: the key-value face of one design object. Everything that reads or changes a
// property of a design object from the user interface goes through it: the properties panel
// and the menus (through the selected-objects controller, IArrayController), the colour panel,
// drops and the window's commands. A getter answers a value, or nothing (an invalid QVariant)
// when the property does not apply to the object; a setter compares with the getter, does
// nothing for an equal value and otherwise makes one undoable, named step of the document.
//
// Exactly one wrapper exists per design object (componentWithFTComponent hands out the cached
// one). The cache owns the wrappers. A wrapper goes away when its document drops its wrappers
// (removeCashedComonentsRelatedTo) and also when its design object is destroyed, so no wrapper
// ever points at a destroyed object: holders keep QPointer<CComponent> and see it become null.
//
// Values: flags and choices are ints/bools, measures doubles (points, radians), colours QColor
// (an invalid QColor is an empty colour), pictures CDDPictureImagePtr. Main thread only.

#include "FTComponentWrapper.h"
#include "KeyValue.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace lw {

class AttributedString;
class Barcode;
class CCDocument;
class CFTBarCode;
class CComponentHost;
class CFTApertureTitleField;
class CFTComponent;
class CFTCounterField;
class CFTFileField;
class CFTPhotosTitleField;
class CFTTitleField;
class CFTiPhotoTitleField;
class UndoManager;

class CComponent : public KeyValue, public FTComponentWrapper
{
    Q_OBJECT

public:
    ~CComponent() override;

    // Creation and cache --------------------------------------------------------------------------

    // The wrapper of the object: the cached one, else a new one made by the installed maker
    // (a plain CComponent by default) and cached. Null for a null object.
    static CComponent *componentWithFTComponent(CFTComponent *component);
    // The cached wrapper of the object, without making one.
    static CComponent *cachedComponent(const CFTComponent *component);
    // The application installs the maker of its subclass; an empty function restores the default.
    using Maker = std::function<CComponent *(CFTComponent *)>;
    static void setComponentMaker(Maker maker);
    // Drops (and destroys) every cached wrapper whose document is `document`.
    static void removeCashedComonentsRelatedTo(const CCDocument *document);
    static int cachedComponentCount();
    // Makes componentWithFTComponent the environment's and the model's wrapper provider and
    // lets the model report destroyed objects, whose wrappers are then dropped. The wrappers of
    // objects that are destroyed are dropped whether or not this is installed as the provider.
    static void installAsWrapperProvider();
    // Removes the provider again (tests); cached wrappers stay.
    static void uninstallWrapperProvider();

    // Context --------------------------------------------------------------------------------------

    // The open document that holds the object; searched again on every request while none is
    // known (an object made before it was inserted gets its document once it is in one).
    CCDocument *document() const;
    void setDocument(CCDocument *document);
    // Null once the design object is gone.
    CFTComponent *ftComponent() const { return m_comp; }
    void setftComponent(CFTComponent *component);
    // The window of the document (redraws, window keys, actions); null without one.
    CComponentHost *windowController() const;
    // The document's undo manager; null without a document.
    UndoManager *undoManager() const;
    const void *documentWindowController() const override;
    // The model's notices and the wrapper's own reach the same observers.
    void willChangeValueForKey(const QString &key) override;
    void didChangeValueForKey(const QString &key) override;

    // Undo bracket of a write to several objects: the selected-objects controller sends
    // willSetForSubcomponents to the wrappers of the selected objects before it writes to all of
    // its objects and didSetForSubcomponents after; the writes in between form one undo step
    // and the enclosing object lays itself out again (also on undo and redo).
    void willSetForSubcomponents();
    void didSetForSubcomponents();

    // Key-value access -----------------------------------------------------------------------------

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;
    // Key-value validation of a value typed into a validating control: numbers out of the key's
    // limits are clamped, angles normalised to [0, 2 pi); a value that is not a number is
    // refused (false). Keys without limits accept anything unchanged.
    virtual bool validateValue(const QString &key, QVariant *value) const;
    // Every key this class answers.
    static QStringList keys();
    // The keys announced as changed along with `key` ("fillColorColor" with "fillingType", ...).
    static QStringList dependentKeys(const QString &key);
    // Whether setting `value` for `key` would change anything: the key applies to the object
    // and its value differs (angles compared normalised), or the key is a command, whose setter
    // acts whatever it is given. The selected-objects controller makes no undo step at all when
    // no selected object would change.
    virtual bool wouldChangeValue(const QString &key, const QVariant &value) const;
    // Keys whose setter is a command that ignores the value.
    virtual bool isCommandKey(const QString &key) const;

    // Pop-up lists: entries {"id": int, "lname": title}, titles localized from table "cc".
    static QVariantList fillingTypes();
    static QVariantList fillImageStyles();
    static QVariantList strokeStyles();
    static QVariantList imageMergedSourceTypes();

    // Core keys -------------------------------------------------------------------------------
    QVariant isEditing() const; // "editing"
    void setEditing(const QVariant &value);

    // Fill, stroke, shadow, shape ------------------------------------------------------------------
    QVariant fillDefaultColor() const;
    void setFillDefaultColor(const QVariant &value);
    QVariant hasFill() const;
    void setHasFill(const QVariant &value);
    QVariant fillingType() const;
    void setFillingType(const QVariant &value);
    QVariant supportedFillingTypes() const; // QVariantList of ints
    QVariant fillColorColor() const;
    void setFillColorColor(const QVariant &value);
    QVariant fillColorOpacity() const;
    void setFillColorOpacity(const QVariant &value);
    QVariant fillImageImage() const;
    void setFillImageImage(const QVariant &value);
    QVariant fillImageStyle() const;
    void setFillImageStyle(const QVariant &value);
    QVariant fillGradientFirstColor() const;
    void setFillGradientFirstColor(const QVariant &value);
    QVariant fillGradientSecondColor() const;
    void setFillGradientSecondColor(const QVariant &value);
    QVariant fillGradientSwapColors() const;
    void setFillGradientSwapColors(const QVariant &value);
    QVariant fillGradientOffset() const;
    void setFillGradientOffset(const QVariant &value);
    QVariant fillGradientAngle() const;
    void setFillGradientAngle(const QVariant &value);
    QVariant fillGradientRadialRadius() const;
    void setFillGradientRadialRadius(const QVariant &value);
    QVariant fillGradientLinerWidth() const;
    void setFillGradientLinerWidth(const QVariant &value);
    QVariant hasStroke() const;
    void setHasStroke(const QVariant &value);
    QVariant strokeWidth() const;
    void setStrokeWidth(const QVariant &value);
    QVariant strokeStyle() const;
    void setStrokeStyle(const QVariant &value);
    QVariant strokeColor() const;
    void setStrokeColor(const QVariant &value);
    QVariant hasShadow() const;
    void setHasShadow(const QVariant &value);
    QVariant shadowAngle() const;
    void setShadowAngle(const QVariant &value);
    QVariant shadowDistance() const;
    void setShadowDistance(const QVariant &value);
    QVariant shadowBlur() const;
    void setShadowBlur(const QVariant &value);
    QVariant shadowColor() const;
    void setShadowColor(const QVariant &value);
    // Shadow on with angle -pi/4, distance 2, blur 1 and grey, named "Set Shadow".
    void setDefaultShadow();
    QVariant smartShapeType() const;
    void setSmartShapeType(const QVariant &value);
    QVariant smartShapeSideCount() const;
    void setSmartShapeSideCount(const QVariant &value);
    QVariant smartShapeCurveRadius() const;
    void setSmartShapeCurveRadius(const QVariant &value);

    // Picture --------------------------------------------------------------------------------------
    QVariant hasImage() const;
    QVariant imageTinted() const;
    void setImageTinted(const QVariant &value);
    QVariant imageTintColor() const;
    void setImageTintColor(const QVariant &value);
    QVariant imageMasked() const;
    void setImageMasked(const QVariant &value);
    QVariant imageMask() const;
    void setImageMask(const QVariant &value);
    QVariant imageOpacity() const;
    void setImageOpacity(const QVariant &value);
    QVariant imageTiled() const;
    void setImageTiled(const QVariant &value);
    QVariant imageTile() const;
    void setImageTile(const QVariant &value);
    QVariant imageOriginalSize() const;
    void setImageOriginalSize(const QVariant &value);
    // Turns merging off, then gives the picture the image (keeping its area when `saveRatio`).
    void replaceImage(const QVariant &image, bool saveRatio);
    void setForCFTPictureImage(const QVariant &image, bool saveRatio);
    QVariant isImageMerged() const; // "imageMerged"
    void setImageMerged(const QVariant &value);
    QVariant imageMergedSourceType() const;
    void setImageMergedSourceType(const QVariant &value);
    QVariant imageMergedDataArray() const;
    void setImageMergedDataArray(const QVariant &value);

    // Counter, data-file and photo-title fields (CComponentFields.cpp) ------------------------
    // Kind tests: the object as that field class, or null.
    CFTCounterField *isCounter() const;
    CFTFileField *fileField() const;
    bool isFileField() const { return fileField(); }
    CFTPhotosTitleField *isPhotosTitle() const;
    CFTiPhotoTitleField *isiPhotoTitle() const;
    CFTApertureTitleField *isApertureTitle() const;
    // Start and increment travel as 64-bit integers, as the counter keeps them; a value that
    // is not a whole number within 64 bits changes nothing.
    QVariant counterStart() const;
    void setCounterStart(const QVariant &value);
    QVariant counterIncrement() const;
    void setCounterIncrement(const QVariant &value);
    QVariant counterQtyDigits() const;
    void setCounterQtyDigits(const QVariant &value);
    QVariant fileFieldOptions() const; // FTOpenFileDataOptionsPtr
    void setFileFieldOptions(const QVariant &value);
    QVariant fileFieldFilename() const;
    QVariant fileFieldColumn() const;
    QVariant fileFieldDataArray() const; // QStringList
    void setFileFieldDataArray(const QVariant &value);
    QVariant fileFieldDataArrayQty() const;
    QVariant photosTitleDataArray() const;
    void setPhotosTitleDataArray(const QVariant &value);
    QVariant iPhotoTitleDataArray() const;
    void setIPhotoTitleDataArray(const QVariant &value);
    QVariant apertureTitleDataArray() const;
    void setApertureTitleDataArray(const QVariant &value);
    // A table of a photo-title field's titles: one row per title, every column the title.
    int numberOfRowsInTableView() const;
    QVariant tableViewObjectValue(int row) const;

    // Geometry -------------------------------------------------------------------------------------
    QVariant canChnageGeometry() const;
    QVariant canRotate() const; // "canRotate": the object turns (a postal barcode does not)
    QVariant originX() const;
    void setOriginX(const QVariant &value);
    QVariant originY() const;
    void setOriginY(const QVariant &value);
    QVariant sizeX() const;
    void setSizeX(const QVariant &value);
    QVariant sizeY() const;
    void setSizeY(const QVariant &value);
    QVariant sizeDependsOnContents() const;
    QVariant rotateAngle() const;
    void setRotateAngle(const QVariant &value);
    QVariant flipX() const;
    void setFlipX(const QVariant &value);
    QVariant flipY() const;
    void setFlipY(const QVariant &value);
    QVariant toggleFlipX() const;
    void setToggleFlipX(const QVariant &value);
    QVariant toggleFlipY() const;
    void setToggleFlipY(const QVariant &value);
    void moveByDx(double dx, double dy);

    // Text style ----------------------------------------------------------------------------------
    static QVariantList textAlignments();  // 0 left, 1 centre, 2 right, 4 justified
    static QVariantList textVAlignments(); // 0, 1, 2 with empty titles
    static QVariantList textListTypes();
    QVariant canChangeTextStyle() const;
    QVariant textAlignment() const; // bits 0 to 2 of the object's alignment number
    void setTextAlignment(const QVariant &value);
    QVariant vAlignment() const; // bits 4 and 5
    void setVAlignment(const QVariant &value);
    QVariant textColor() const;
    void setTextColor(const QVariant &value);
    QVariant textFont() const;
    void setTextFont(const QVariant &value);
    QVariant textFontSize() const;
    void setTextFontSize(const QVariant &value);
    // A change by `delta` points of the object (the default text by its whole points).
    void changeFontSize(double delta);
    QVariant textBetweenCharecter() const;
    void setTextBetweenCharecter(const QVariant &value);
    QVariant textBetweenLine() const;
    void setTextBetweenLine(const QVariant &value);
    QVariant textBeforeParagraph() const;
    void setTextBeforeParagraph(const QVariant &value);
    QVariant textAfterParagraph() const;
    void setTextAfterParagraph(const QVariant &value);
    QVariant textInsetMargin() const;
    void setTextInsetMargin(const QVariant &value);
    QVariant textListType() const;
    void setTextListType(const QVariant &value);
    QVariant textHyphenation() const;
    void setTextHyphenation(const QVariant &value);
    // Style commands ("textBold", "textIncreseFontSize", ...): YES while the style can change.
    QVariant textStyleCommand() const;
    // Runs the style command of `key`; `value` is the number of the baseline keys.
    void runTextStyleCommand(const QString &key, const QVariant &value);
    // The undo step of a text change: undo gives the object `oldText` back, redo `newText`.
    void setTextAttributedString(const AttributedString &newText, const AttributedString &oldText);

    // Text wrap and capitalisation ----------------------------------------------------------------
    static QVariantList textWrapTypes(); // 0, 1, 2, 4 with empty titles
    QVariant textHasWrap() const;
    void setTextHasWrap(const QVariant &value);
    QVariant textWrapType() const;
    void setTextWrapType(const QVariant &value);
    QVariant textWrapInset() const;
    void setTextWrapInset(const QVariant &value);
    QVariant canSetTextCapitalization() const;
    QVariant textCapitalization() const;
    void setTextCapitalization(const QVariant &value);
    QVariant compCapitalization() const;
    // Virtual: an address block's wrapper capitalises the block's fields one by one.
    virtual void setCompCapitalization(const QVariant &value);
    QVariant textUppercase() const;
    void setTextUppercase(const QVariant &value);
    QVariant textLowercase() const;
    void setTextLowercase(const QVariant &value);
    QVariant textCapitalize() const;
    void setTextCapitalize(const QVariant &value);

    // Undo primitives of a linked text frame's shared text (nothing for other objects): each
    // registers its inverse; the caller redraws and names the step. Indexes are clamped to
    // the text.
    void insertAttributedString(const AttributedString &text, qsizetype index);
    void deleteCharactersInRange(qsizetype location, qsizetype length);

    // Barcode -------------------------------------------------------------------------------------
    // Entries {"id": barcodeTypes number, "lname": fixed title}; QR Code with the 8-bit hint
    // has none.
    static QVariantList barcodeTypes();
    static QVariantList barcodeInputTypes();
    QVariant barcodeType() const;
    void setBarcodeType(const QVariant &value);
    QVariant barcodeInputType() const;
    void setBarcodeInputType(const QVariant &value);
    QVariant isBarcodeFromFile() const;
    QVariant isBarcodeFromFileSavedInOldVersion() const;
    QVariant barcodeData() const;
    // A value the type's encoding or the symbology refuses changes nothing and makes no step.
    void setBarcodeData(const QVariant &value);
    // Whether the barcode would take the text: it converts to the type's encoding and the
    // symbology accepts it. False for objects that are no barcodes.
    bool barcodeDataAccepted(const QVariant &value) const;
    QVariant barcodeDataArray() const; // QStringList
    void setBarcodeDataArray(const QVariant &value);
    QVariant barcodeDataArrayQty() const;
    QVariant barcodeDataArrayFileName() const;
    QVariant barcodeDataArrayFileColumn() const;
    QVariant barcodeDataArrayOptions() const; // FTOpenFileDataOptionsPtr
    // Undoable; any new options object is a change (options have no value equality).
    void setBarcodeDataArrayOptions(const QVariant &value);
    QVariant barcodeHaveChecksum() const;
    void setBarcodeHaveChecksum(const QVariant &value);
    QVariant barcodeCanChangeHaveChecksum() const;
    QVariant barcodeHaveBearerBar() const;
    void setBarcodeHaveBearerBar(const QVariant &value);
    QVariant barcodeCanChangeHaveBearerBar() const;
    QVariant barcodeHaveHumanReadableText() const;
    void setBarcodeHaveHumanReadableText(const QVariant &value);
    QVariant barcodeCanChangeHaveHumanReadableText() const;
    QVariant barcodeConstrainStandard() const;
    void setBarcodeConstrainStandard(const QVariant &value);
    QVariant barcodeCounterStart() const;
    void setBarcodeCounterStart(const QVariant &value);
    QVariant barcodeCounterIncrement() const;
    void setBarcodeCounterIncrement(const QVariant &value);
    QVariant barcodeCounterQtyDigits() const;
    void setBarcodeCounterQtyDigits(const QVariant &value);
    QVariant barcodeCanChangeQtyDigits() const;
    QVariant barcodeScale() const;
    void setBarcodeScale(const QVariant &value);
    // For a barcode reading a file: the refused strings as {"strN", "error"} maps; nothing when
    // all pass or for any other object.
    QVariant validateBarcodeDataArray(const QStringList &values) const;

    // The tile size the panel shows for a tile scale, and back.
    static double tileSizeForScale(float scale);
    static float tileScaleForSize(double size);

protected:
    explicit CComponent(CFTComponent *component);

    // For keys gated by another key (a colour that may be empty, a picture): whether the gate
    // is open now; none for keys gated by their own getter.
    virtual std::optional<bool> gateOpen(const QString &key) const;

    // Setter helpers for subclasses. `apply` runs with the new value; the old value is
    // registered so that undo runs the setter of `key` again.
    void registerUndo(const QString &key, const QVariant &oldValue);
    void redraw(bool beforeChange = false);
    void nameStep(const QString &englishName, bool onlyIfEmpty = false);
    // The common pattern: nothing when the getter answers nothing or an equal value; else
    // the default-style write, the undo registration, the change and the redraw, named.
    bool runPattern(const QString &key, const QVariant &newValue,
                    const std::function<void()> &defaults, const std::function<void()> &apply,
                    const QString &actionName, bool outlineChanges = false);

    // A setter that may resize the barcode: its step also puts the frame back on undo.
    bool runBarcodePattern(const QString &key, const QVariant &newValue,
                           const std::function<void()> &apply, const QString &actionName,
                           bool nameFirst = false);
    CFTBarCode *barcodeObject() const;

private:
    // A barcode's on/off setting by its setter, one undo step under the action name.
    void setBarcodeFlag(const QVariant &value, const QString &key, void (Barcode::*set)(bool),
                        const QString &actionName, bool nameFirst);
    void setTitleList(CFTTitleField *field, const QString &key, const QVariant &value,
                      const QString &actionName);

    friend struct CComponentCache;
    friend class BusyScopeFor;
    static void objectDestroyed(const CFTComponent *component);

    mutable CCDocument *m_doc = nullptr;
    CFTComponent *m_comp = nullptr;
    // Setters running now: a wrapper whose object goes meanwhile is destroyed afterwards.
    int m_busy = 0;
};

// The wrappers of the objects, in order (objects without a wrapper left out).
QList<CComponent *> cComponentsFromFTComps(const std::vector<CFTComponent *> &components);
// The objects of the wrappers, in order; an element that is no wrapper (or whose object is
// gone) gives a null pointer at its place.
std::vector<CFTComponent *> ftCompsFromCComponents(const QList<KeyValue *> &components);

} // namespace lw
