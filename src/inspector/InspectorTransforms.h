#pragma once
// What the properties panel needs from the selection and the object wrappers, in one place:
// the value transformers of its bindings, the choice lists of its pop-ups, the size limits and
// fill types of the selected objects, their mask, and the main window behind the selection
// controller (its commands and its widget).

#include "ControlBinding.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QVariant>

#include <limits>
#include <memory>

class QWidget;

namespace lw {

class CATemplateFormat;
class CComponent;
class KeyValue;

struct PanelTransforms {
    ValueTransform oneOrLast, oneOrNone, contentYes, contentNo;
    ValueTransform toDegrees, fromDegrees; // radians <-> degrees of the turned angle
    ValueTransform strokeSlider, strokeSliderReverse;
    ValueTransform isOne; // YES when the value equals 1
};
const PanelTransforms &panelTransforms();

// {"id", title} of the wrappers' lists: "fillingTypes", "fillImageStyles", "strokeStyles",
// "imageMergedSourceTypes".
QList<QPair<QVariant, QString>> panelList(const QString &name);

struct SizeLimits {
    double minWidth = 0.0;
    double maxWidth = std::numeric_limits<double>::infinity();
    double minHeight = 0.0;
    double maxHeight = std::numeric_limits<double>::infinity();
};
// The tightest size range all objects of the selection allow.
SizeLimits selectionSizeLimits(KeyValue *mainWC);

enum class FillGroup { None, Color, Image, Linear, Radial };
FillGroup fillGroupOf(const QVariant &fillingType);
// The fill types some selected object supports; empty without a selection.
QList<QVariant> supportedFillingTypes(KeyValue *mainWC);
// The mask of the last selected object that has one; null when none has.
QImage lastSelectedMask(KeyValue *mainWC);

// The wrappers of the objects that answer properties in the main window, in selection order.
QList<CComponent *> selectedWrappers(KeyValue *mainWC);

// What the Document sheet shows of the main window's document; all empty without one.
struct MainDocumentInfo {
    bool valid = false;
    int documentType = 0;
    int continuous = 0; // 1 a roll running across, 2 down, 0 sheets
    QString layoutID;
    std::shared_ptr<CATemplateFormat> layout;
};
MainDocumentInfo mainDocumentInfo(KeyValue *mainWC);

void performOnMainWindow(KeyValue *mainWC, const QString &selector);
// Whether something in the main window's action chain handles the selector.
bool canPerformOnMainWindow(KeyValue *mainWC, const QString &selector);
QWidget *mainWindowWidget(KeyValue *mainWC);

} // namespace lw
