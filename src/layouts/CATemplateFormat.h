#pragma once
// One layout: a sheet of labels, a label roll, an envelope or a postcard. Holds its identity
// (identifier, manufacturer, category, description, model names), its paper, its display unit
// and its label records, of which the first serves every geometry accessor. Lengths are points
// in floats; the unit only chooses how lengths are shown and stored (0 mm, 1 inches).
//
// The class side keeps the process-wide stores of predefined, custom and recent layouts per
// document type (0 labels, 1 envelopes, 45 postcards): lists of shared layouts, loaded on first
// request and kept for the run. The recent lists hold the very objects of the predefined and
// custom lists. Predefined layouts come from the resources "CV_Labels", "CV_Envelopes" and
// "CV_Postcards" (resources/layouts/), custom ones from "CustomPapers.plist" in the
// application-support folder, recent ones from the user defaults. Main thread only.

#include "CALabelFormat.h"
#include "CDDBezierPath.h"
#include "FTModelTypes.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace lw {

class CFTCoreDoc;
class CATemplateFormat;

// The layout values that only the application's core document holds (print rotation in
// degrees, the layout's ellipse flag and the envelope window in points); its owner hands them
// to CATemplateFormat::initFromFTDocument.
struct ApplicationLayoutValues {
    float printRotation = 0.0f;
    bool ellipse = false;
    bool hasWindow = false;
    float winWidth = 0.0f;
    float winHeight = 0.0f;
    float winBottomOffset = 0.0f;
    float winLeftOffset = 0.0f;
    float winCornerRadius = 0.0f;
};

using LayoutList = QList<std::shared_ptr<CATemplateFormat>>;

class CATemplateFormat
{
public:
    // Empty strings, no models, no label, every number 0, not predefined.
    CATemplateFormat();
    // An independent copy: the same strings and values, copies of the label records and the
    // model names. Changing the copy's geometry never changes the source.
    CATemplateFormat(const CATemplateFormat &other);
    CATemplateFormat &operator=(const CATemplateFormat &other);
    ~CATemplateFormat();
    std::shared_ptr<CATemplateFormat> copy() const;

    // The layout of a core document's current values: identity, paper, unit, predefined flag,
    // and one label record with the document's type, geometry, orientation of page 0 and fold
    // lines; print rotation, ellipse flag and window come from `application` (without it they
    // keep a new record's values). No models, continuous setting 0. Null for no document.
    static std::shared_ptr<CATemplateFormat>
    initFromFTDocument(const CFTCoreDoc *document,
                       const std::optional<ApplicationLayoutValues> &application = std::nullopt);

    QString ID() const { return _ID; }
    void setID(const QString &s) { _ID = s; }
    QString Manufacturer() const { return _Manufacturer; }
    void setManufacturer(const QString &s) { _Manufacturer = s; }
    QString Category() const { return _Category; }
    void setCategory(const QString &s) { _Category = s; }
    QString Description() const { return _Description; }
    void setDescription(const QString &s) { _Description = s; }
    QString PageSize() const { return _PageSize; }
    void setPageSize(const QString &s) { _PageSize = s; }
    // Roll mode handed to the document: 0 none, 1 and 2 the directions "Width" and "Height".
    int continuous() const { return _Continuous; }
    void setContinuous(int v) { _Continuous = v; }
    float PageWidth() const { return _PageWidth; }
    void setPageWidth(float v) { _PageWidth = v; }
    float PageHeight() const { return _PageHeight; }
    void setPageHeight(float v) { _PageHeight = v; }
    float PrintRotation() const { return _PrintRotation; }
    void setPrintRotation(float v) { _PrintRotation = v; }
    int Units() const { return _units; }
    void setUnits(int v) { _units = v; }
    bool predef() const { return _predef; }
    bool isPredef() const { return _predef; }
    void setPredef(bool v) { _predef = v; }

    int labelCount() const { return int(_labels.size()); }
    // The label record at `index`, owned by this layout; null (with a warning) outside the list.
    CALabelFormat *labelAtIndex(int index) const;
    void addLabel(std::unique_ptr<CALabelFormat> label);

    void addModel(const QString &name);
    // The model names; null after removeModelsArray().
    QStringList *modelsArray();
    const QStringList *modelsArray() const;
    void removeModelsArray();

    // Accessors of the first label record; without a label the getters answer 0, false, a
    // null string or no fold lines, and the setters change nothing.
    documentType getDocumentType() const;
    void setDocumentType(documentType type);
    QString BackgroundFile() const;
    void setBackgroundFile(const QString &s);
    float getTopMargin() const;
    void setTopMargin(float v);
    float getLeftMargin() const;
    void setLeftMargin(float v);
    float getWidth() const;
    void setWidth(float v);
    float getHeight() const;
    void setHeight(float v);
    float getCornerRadius() const;
    void setCornerRadius(float v);
    int getColumns() const;
    void setColumns(int v);
    int getRows() const;
    void setRows(int v);
    float getHSpace() const;
    void setHSpace(float v);
    float getVSpace() const;
    void setVSpace(float v);
    bool isHorizontal() const;
    void setHorizontal(bool v);
    bool isEllipse() const;
    void setEllipse(bool v);
    bool hasWindow() const;
    void setHasWindow(bool v);
    float getWinWidth() const;
    void setWinWidth(float v);
    float getWinHeight() const;
    void setWinHeight(float v);
    float getWinBottomOffset() const;
    void setWinBottomOffset(float v);
    float getWinLeftOffset() const;
    void setWinLeftOffset(float v);
    float getWinCornerRadius() const;
    void setWinCornerRadius(float v);
    QString sizeGroup() const;
    void setSizeGroup(const QString &name);
    FoldLineList getFoldLines() const;
    void setFoldLines(const FoldLineList &lines);
    void rotateFoldLines();
    void calculateNewFoldLinesWidth(float delta);
    void calculateNewFoldLinesHeigth(float delta);

    // The label size as text: "1.000x0.500 in" in inches, "25.4x12.7 mm" in millimetres.
    QString sizeString() const;
    // A label layout (type 0) on the paper "Label Roll".
    bool isLabelRoll() const;

    // The outline of one label of this layout in `rect`: a predefined layout's label with its
    // corner radius (or ellipse), any other layout's as a plain rectangle (or ellipse).
    CDDBezierPath documentSurfacePathForRect(const QRectF &rect) const;
    // The outline of a label surface from explicit values (points): an ellipse; else a rounded
    // rectangle; else a disc of `outerDiameter` trimmed to the rectangle, its flat sides above
    // and below the centre with `horizontal`, left and right without; else the rectangle. An
    // `innerDiameter` adds the hole as a second subpath (and the even-odd rule), except to an
    // ellipse. Coordinates as the rectangle's; the shapes are symmetric, so y up or down alike.
    static CDDBezierPath documentSurfacePathForRect(const QRectF &rect, float cornerRadius,
                                                    float outerDiameter, float innerDiameter,
                                                    bool horizontal, bool ellipse);

    // ---- Stores. Every operation answers null and saves nothing for a type other than 0, 1
    // and 45. The lists answered are the stores themselves: edits reach every user at once.

    // Loaded on first request; a failed load is tried again on the next request.
    static LayoutList *predefLayouts(documentType type);
    static LayoutList *customLayouts(documentType type);
    // Loads the type's predefined and custom lists first; null while the defaults hold no list.
    static LayoutList *recentLayouts(documentType type);
    // The recent list, started empty when the defaults hold none, so that a first choice has a
    // list to go to; null only for a type other than 0, 1 and 45.
    static LayoutList *recentLayoutsCreating(documentType type);
    // The lists when loaded, without loading.
    static LayoutList *sharedPredefLayouts(documentType type);
    static LayoutList *sharedCustomLayouts(documentType type);
    static LayoutList *sharedRecentLayouts(documentType type);
    // "FTCustomLabelLayout", … and "FTRecentLabelLayout", …; null for another type.
    static QString customPrefKey(documentType type);
    static QString recentPrefKey(documentType type);

    // The first loaded layout that matches `layout`: equal identifier, category and paper;
    // equal lengths after multiplying by 100 and truncating; equal columns and rows.
    static std::shared_ptr<CATemplateFormat> findPredefLayout(documentType type,
                                                              const CATemplateFormat &layout);
    static std::shared_ptr<CATemplateFormat> findCustomLayout(documentType type,
                                                              const CATemplateFormat &layout);
    // The first predefined layout of that manufacturer and identifier. Before the list is
    // loaded only that entry is read; the list holds the same object once it is loaded.
    static std::shared_ptr<CATemplateFormat>
    findPredefLayout(documentType type, const QString &manufacturer, const QString &ID);
    // The first loaded custom layout with that identifier.
    static std::shared_ptr<CATemplateFormat> findCustomLayout(documentType type, const QString &ID);
    static bool layoutsMatch(const CATemplateFormat &a, const CATemplateFormat &b);

    // Appends to the type's custom list and saves that list.
    static void addCustomLayout(std::shared_ptr<CATemplateFormat> layout, documentType type);
    // Writes the type's list (reading it first when this run has not); false when writing
    // failed. Custom layouts go to "CustomPapers.plist", whose other keys are kept; recent
    // layouts to the user defaults.
    static bool saveCustomLayouts(documentType type);
    static bool saveRecentLayouts(documentType type);
    static bool saveCustomLayouts();
    static bool saveRecentLayouts();

    // Where the stores read and write: the application-support "CustomPapers.plist", and the
    // sibling product's preferences file ("Library/Preferences/<identifier>.plist" in the home
    // folder, the identifier from the setting "FTCorvelleApplicationIdentifier"; empty when
    // that setting is empty), from which custom layouts are taken over until the first save.
    static QString customLayoutsFile();
    static QString siblingPreferencesFile();

    // Drops every loaded list, so the next request reads the files again (for tests).
    static void forgetLoadedStores();

private:
    static CDDBezierPath buildSurfacePath(const QRectF &rect, float cornerRadius,
                                          float outerDiameter, float innerDiameter,
                                          bool horizontal, bool ellipse);
    CALabelFormat *first() const;

    QString _ID;
    QString _Manufacturer;
    QString _Category;
    QString _Description;
    int _Continuous = 0;
    QString _PageSize;
    std::optional<QStringList> _models;
    std::vector<std::unique_ptr<CALabelFormat>> _labels;
    float _PageWidth = 0.0f;
    float _PageHeight = 0.0f;
    float _PrintRotation = 0.0f;
    int _units = 0;
    bool _predef = false;
};

} // namespace lw
