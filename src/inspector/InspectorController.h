#pragma once
// InspectorController: the one floating "Properties" panel of the application. A tool window
// with a toolbar of six sheets (Document, Geometry, Fill & Shadow, Image, Text, Alignment); the
// controls of each sheet are bound to the selection of the main document window, so every
// change is an undoable step of that window's document. Sheets not built yet show a
// placeholder, and a stored choice of one of them opens the panel on Geometry.
//
// The panel is a KeyValue: "visible" (the menu's Show/Hide Inspector item binds to it) and
// "mainWCController", the main window's controller, from which every control's key path starts
// (BindingHelpers.h), so the controls follow the main window as it changes. Its state lives in
// the user defaults: "FTPropertiesWindowVisible", "FTPropertiesSelectedSheet" and the frame
// "NSWindow Frame Properties". One process-wide instance (`shared`), never destroyed while the
// application runs; tests may make their own. Main thread only.

#include "KeyValue.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBar;

namespace lw {

class CComponent;
class ColorWell;
class IImageView;
class IMaskCatalog;
class Stepper;
class UndoManager;
class ValueSlider;

class InspectorController : public KeyValue
{
    Q_OBJECT

public:
    struct Sheet {
        int tag;
        QString identifier;
        QString displayName; // the key in the "cc" table
        QString imagesName;
    };

    // The number-group controls of one key.
    struct Group {
        QLabel *label = nullptr;
        QLineEdit *field = nullptr;
        Stepper *stepper = nullptr;
        ValueSlider *slider = nullptr;
    };

    // The controls of the Text sheet: text format, spacing, capitalisation, wrapping, barcode.
    struct TextOutlets {
        QWidget *formatView = nullptr, *barcodeHeadView = nullptr, *barcodeValueView = nullptr,
                *barcodeFileView = nullptr, *barcodeCounterView = nullptr,
                *barcodeTailView = nullptr;
        QList<QPushButton *> alignment, vAlignment, wrapType; // in list order
        ColorWell *color = nullptr;
        Group size;
        QPushButton *incSize = nullptr, *decSize = nullptr, *fonts = nullptr;
        QComboBox *list = nullptr;
        Group betweenCharacters, betweenLines, beforeParagraph, afterParagraph, insetMargin;
        QPushButton *uppercase = nullptr, *lowercase = nullptr, *capitalize = nullptr;
        QCheckBox *wrapHas = nullptr;
        Group wrapInset;
        QComboBox *barcodeType = nullptr, *barcodeInput = nullptr;
        QLineEdit *barcodeData = nullptr;
        QPushButton *barcodeFileChoose = nullptr;
        QLineEdit *barcodeFileName = nullptr;
        QLabel *barcodeFileColumn = nullptr, *barcodeFileQty = nullptr;
        Group counterStart, counterIncrement, counterDigits;
        QCheckBox *checksum = nullptr, *bearerBar = nullptr, *humanReadable = nullptr,
                  *constrain = nullptr;
        Group scale;
        // The merge-field groups: the field kind, a contact field with its address, the
        // counter, and the values read from a file or the titles of a photo-title field.
        QWidget *fieldsHeaderView = nullptr, *fieldsTextView = nullptr,
                *fieldsAddressView = nullptr, *fieldsCounterView = nullptr,
                *fieldsFromFileView = nullptr, *fileFieldBox = nullptr, *titlesBox = nullptr;
        QComboBox *fieldType = nullptr, *fieldAddressType = nullptr, *fieldPreferred = nullptr,
                  *fieldRefersTo = nullptr;
        Group fieldCounterStart, fieldCounterIncrement, fieldCounterDigits;
        QPushButton *fileFieldChoose = nullptr, *titlesChoose = nullptr;
        QLineEdit *fileFieldName = nullptr;
        QLabel *fileFieldColumn = nullptr, *fileFieldQty = nullptr;
        QListWidget *titles = nullptr;
    };

    // The controls the tests and the application's own sheets reach.
    struct Outlets {
        Group x, y, width, height, angle, curve, sideCount;
        QCheckBox *fixAspectRatio = nullptr;
        QPushButton *flipX = nullptr, *flipY = nullptr;
        QCheckBox *fillHas = nullptr;
        QComboBox *fillStyle = nullptr;
        ColorWell *fillColor = nullptr;
        Group fillOpacity;
        QComboBox *fillImageStyle = nullptr;
        IImageView *fillImage = nullptr;
        QPushButton *fillImageBrowse = nullptr;
        ColorWell *gradientFirst = nullptr, *gradientSecond = nullptr;
        QPushButton *gradientSwap = nullptr;
        Group gradientRadius, gradientBlend, gradientOffset, gradientAngle;
        QWidget *fillColorView = nullptr, *fillImageView = nullptr, *fillGradHeadView = nullptr,
                *fillGradRadialView = nullptr, *fillGradLinerView = nullptr,
                *fillGradTailView = nullptr;
        QCheckBox *lineHas = nullptr;
        ColorWell *lineColor = nullptr;
        Group lineThickness;
        QComboBox *linePattern = nullptr;
        QCheckBox *shadowHas = nullptr;
        Group shadowAngle, shadowDistance, shadowBlur;
        ColorWell *shadowColor = nullptr;
        QCheckBox *imageTintHas = nullptr;
        ColorWell *imageTintColor = nullptr;
        QCheckBox *imageMaskHas = nullptr;
        IMaskCatalog *imageMaskCatalog = nullptr;
        IImageView *imageMaskView = nullptr;
        QPushButton *imageMaskBrowse = nullptr;
        Group imageOpacity, imageTile;
        QCheckBox *imageTileHas = nullptr;
        QPushButton *imageEdit = nullptr, *imageGenerate = nullptr;
        QCheckBox *imageMerged = nullptr;
        QComboBox *imageMergedSource = nullptr;
        QPushButton *imageMergedListChoose = nullptr;
        // "Choose…" of the Photos, iPhoto and Aperture sources; each merge source shows only
        // its own button (none for the contacts).
        QPushButton *imageMergedPhotosChoose = nullptr;
        QPushButton *imageMergedIPhotoChoose = nullptr;
        QPushButton *imageMergedApertureChoose = nullptr;
        QList<QPushButton *> alignButtons; // in the order of alignCommandKeys()
        // Document sheet: the document's group; the address-block group is on the Text sheet.
        QWidget *documentView = nullptr, *addressPanelView = nullptr;
        Group docWidth, docHeight;
        QLabel *docPreview = nullptr, *docDescription = nullptr;
        QPushButton *docChangeLayout = nullptr;
        QComboBox *docOrientation = nullptr;
        QPushButton *addressOnOffFields = nullptr; // pull-down menu of the blocks' fields
        QComboBox *addressUSABarcodeType = nullptr, *addressBarcodeLocation = nullptr,
                  *addressPreferred = nullptr, *addressRefersTo = nullptr;
        QCheckBox *addressShowBarcode = nullptr;
        QPushButton *addressDeattacheBarcode = nullptr;
        // Under the sheets: why the last value typed or chosen was refused, until the next
        // value is taken or the selection or sheet changes.
        QWidget *refusalView = nullptr;
        QLabel *refusal = nullptr;
        TextOutlets text;
    };

    explicit InspectorController(QObject *parent = nullptr);
    ~InspectorController() override;

    // The panel of the application, made on first use.
    static InspectorController &shared();
    static const QList<Sheet> &sheets();
    // Writes "FTPropertiesWindowVisible" and "FTPropertiesSelectedSheet" when missing or wrong.
    static void initialize();
    // Identifiers of the sheets this build has controls for.
    static bool isSheetBuilt(const QString &identifier);
    static QStringList alignCommandKeys();

    // The main window controller the controls follow; null when no window is main.
    KeyValue *mainWindowController() const { return m_mainWC; }
    // Says that the merge source (1 iPhoto, 3 Aperture, 4 Photos) has no library set up.
    void sayNoPhotoLibrary(int sourceKind);
    void setMainWindowController(KeyValue *controller, UndoManager *undo = nullptr);

    QWidget *window(); // made on first call
    bool isWindowLoaded() const { return m_window; }
    const Outlets &outlets();

    void applyDefaults();
    void saveDefaults();
    // Deletes the window (at quit); the next use makes it again.
    void releaseWindow();
    bool isVisible() const;
    void setVisible(bool visible);
    void toggleVisible() { setVisible(!isVisible()); }
    // The keyboard into the panel (shown if hidden) on the shown sheet's first control, and
    // back to the document window (F6 both ways, as between a window's panes).
    void focusPanel();
    void focusDocument();

    QString selectedSheet() const { return m_selected; }
    // Shows the panel on the sheet of that identifier / tag; an unknown one only shows it.
    void changeSheet(const QString &identifier);
    void changeSheetByTag(int tag);
    // Menu items of the sheets (name, Ctrl+1 … Ctrl+6, a check mark on the shown sheet).
    QList<QAction *> sheetMenuActions();

    // A colour well of the panel takes the colour panel's colour.
    bool isActiveColor() const;
    bool isActiveTextColor() const;

    // Refreshes every control once on the event loop (after undo, redo, a change of selection).
    void setNeedsRefresh();

    // Narrow the width and height fields and steppers to what the selected objects allow.
    void updateSizeLimits();

    // KeyValue: "visible", "mainWCController", "documentContinuous" (the main document's roll
    // direction, read only).
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;

signals:
    // A value typed or chosen in the panel was refused; the control shows the old value.
    void valueRefused(QWidget *control, const QString &message);
    void sheetChanged(const QString &identifier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildGeometrySheet();
    QWidget *buildGraphicSheet();
    QWidget *buildImageSheet();
    QWidget *buildAlignmentSheet();
    QWidget *buildDocumentSheet(); // InspectorDocumentSheet.cpp
    void updateDocumentGroup();
    QWidget *buildTextSheet();
    // InspectorFieldGroups.cpp: the address-block group and the merge-field groups.
    QWidget *buildAddressPanelView(QWidget *parent);
    QList<QWidget *> buildFieldGroups(QWidget *parent);
    void updateAddressGroup();
    void addressFieldChosen(QAction *item);
    void updateFieldGroups(CComponent *decider);
    void chooseTitles();
    // Shows the groups the selection asks for, in their order.
    void updateTextGroups();
    // Start, step and digits of a counter, bound to `keys` of the selection: whole numbers,
    // the digits at least 1.
    void bindCounterGroups(QWidget *view, QGridLayout *grid, int &row,
                           const std::array<Group *, 3> &groups,
                           const std::array<const char *, 3> &keys);
    // Narrows the scale field and stepper to what the selected standard barcodes allow.
    void updateBarcodeScaleLimits();
    void showFontsButton();
    QWidget *buildPlaceholderSheet(const Sheet &sheet);
    QWidget *firstControl() const;
    void selectSheet(const QString &identifier);
    // The window takes the shown sheet's height, at most the screen's; `widen` also gives it
    // the sheet's least width.
    void fitToShownSheet(bool widen);
    QString shownSheetIdentifier() const;
    void updateSheetMenu();
    void updateFillGroups();
    void maskCatalogAction();
    void maskViewAction();
    void imageMaskChanged();
    void browseForImage(bool mask);
    void restoreFrame();
    void storeFrame();
    // The panel's first showing with no place of its own: beside the document window.
    void placeBesideMainWindow();
    void watchRefusals();
    void showRefusal(QWidget *control, const QString &message);
    void clearRefusal();

    QPointer<QWidget> m_window;
    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_toolbarGroup = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QPointer<QAction>> m_menuActions;
    Outlets m_outlets;
    QString m_selected;
    QPointer<KeyValue> m_mainWC;
    bool m_shownBefore = false;
    QPointer<UndoManager> m_undo;
    QList<QMetaObject::Connection> m_undoConnections;
    bool m_barcodeTyping = false; // the barcode field's value has its undo step already
};

} // namespace lw
