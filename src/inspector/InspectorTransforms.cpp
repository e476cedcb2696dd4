#include "InspectorTransforms.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "BindingHelpers.h"
#include "CADocument.h"
#include "CComponent.h"
#include "CFTComponent.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "IArrayController.h"
#include "IImageView.h"
#include "KeyValue.h"
#include "KeyValueMarker.h"
#include "ValueTransformers.h"

#include <algorithm>

namespace lw {

namespace {

ValueTransform forward(const ValueTransformerPtr &t)
{
    return [t](const QVariant &v) { return t->transformedValue(v); };
}

ValueTransform reverse(const ValueTransformerPtr &t)
{
    return [t](const QVariant &v) { return t->reverseTransformedValue(v); };
}

// The wrappers selected in the main window: the responding ones, or the selected objects
// themselves.
QList<CComponent *> selected(KeyValue *mainWC, bool themselves)
{
    if (!mainWC) {
        return {};
    }
    const QString key = themselves ? QStringLiteral("selectedComponents2Controller")
                                   : QStringLiteral("selectedComponentsController");
    auto *controller = qobject_cast<IArrayController *>(KeyValue::fromVariant(mainWC->value(key)));
    return controller ? controller->selection()->objects() : QList<CComponent *>();
}

} // namespace

const PanelTransforms &panelTransforms()
{
    static const PanelTransforms t = [] {
        PanelTransforms r;
        r.oneOrLast = forward(OneOrLastTransformer::shared());
        r.oneOrNone = forward(OneOrNoneTransformer::shared());
        r.contentYes = forward(ContentYESTransformer::shared());
        r.contentNo = forward(ContentNOTransformer::shared());
        r.toDegrees = forward(RadianToDegreeAndNormalizeTransformer::shared());
        r.fromDegrees = reverse(RadianToDegreeAndNormalizeTransformer::shared());
        r.strokeSlider = forward(StrokSliderTransformer::shared());
        r.strokeSliderReverse = reverse(StrokSliderTransformer::shared());
        r.isOne = forward(IsEqualTransformer::transformerWithObject(1));
        return r;
    }();
    return t;
}

QList<QPair<QVariant, QString>> panelList(const QString &name)
{
    QVariantList entries;
    if (name == QLatin1String("fillingTypes")) {
        entries = CComponent::fillingTypes();
    } else if (name == QLatin1String("fillImageStyles")) {
        entries = CComponent::fillImageStyles();
    } else if (name == QLatin1String("strokeStyles")) {
        entries = CComponent::strokeStyles();
    } else if (name == QLatin1String("imageMergedSourceTypes")) {
        entries = CComponent::imageMergedSourceTypes();
    }
    QList<QPair<QVariant, QString>> list;
    for (const QVariant &entry : std::as_const(entries)) {
        const QVariantMap map = entry.toMap();
        list.append({map.value(QStringLiteral("id")), map.value(QStringLiteral("lname")).toString()});
    }
    return list;
}

SizeLimits selectionSizeLimits(KeyValue *mainWC)
{
    // The limits of the objects that answer properties bound the selection's size.
    SizeLimits limits;
    limits.minWidth = limits.minHeight = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (CComponent *wrapper : selected(mainWC, false)) {
        const CFTComponent *c = wrapper ? wrapper->ftComponent() : nullptr;
        if (!c) {
            continue;
        }
        any = true;
        limits.minWidth = std::max(limits.minWidth, double(c->GetMinSizeX()));
        limits.maxWidth = std::min(limits.maxWidth, double(c->GetMaxSizeX()));
        limits.minHeight = std::max(limits.minHeight, double(c->GetMinSizeY()));
        limits.maxHeight = std::min(limits.maxHeight, double(c->GetMaxSizeY()));
    }
    if (!any) {
        return {};
    }
    // A size is never below zero, whatever an object says.
    limits.minWidth = std::max(0.0, limits.minWidth);
    limits.minHeight = std::max(0.0, limits.minHeight);
    return limits;
}

FillGroup fillGroupOf(const QVariant &fillingType)
{
    if (!fillingType.isValid() || isKeyValueMarker(fillingType)) {
        return FillGroup::None;
    }
    switch (fillingType.toInt()) {
    case 0:
        return FillGroup::Color;
    case 1:
        return FillGroup::Image;
    case 2:
        return FillGroup::Linear;
    case 3:
        return FillGroup::Radial;
    default:
        return FillGroup::None;
    }
}

QList<QVariant> supportedFillingTypes(KeyValue *mainWC)
{
    QList<QVariant> types;
    for (CComponent *wrapper : selected(mainWC, false)) {
        for (const QVariant &type : wrapper->supportedFillingTypes().toList()) {
            if (!types.contains(type)) {
                types << type;
            }
        }
    }
    return types;
}

QImage lastSelectedMask(KeyValue *mainWC)
{
    QImage mask;
    for (CComponent *wrapper : selected(mainWC, false)) {
        const QImage image = imageFromValue(wrapper->imageMask());
        if (!image.isNull()) {
            mask = image;
        }
    }
    return mask;
}

QList<CComponent *> selectedWrappers(KeyValue *mainWC)
{
    return selected(mainWC, false);
}

MainDocumentInfo mainDocumentInfo(KeyValue *mainWC)
{
    MainDocumentInfo info;
    auto *window = qobject_cast<CCMainWindowController *>(mainWC);
    CADocument *doc = window ? window->document() : nullptr;
    if (!doc || !doc->ftDocument()) {
        return info;
    }
    info.valid = true;
    info.documentType = doc->documentType().value_or(0);
    info.continuous = doc->documentContinuous();
    if (const std::optional<CDDString> id = doc->layoutID()) {
        info.layoutID = id->getData();
    }
    info.layout = doc->layoutFromDocument();
    return info;
}

void performOnMainWindow(KeyValue *mainWC, const QString &selector)
{
    auto *window = qobject_cast<CCMainWindowController *>(mainWC);
    if (!window) {
        return;
    }
    if (ActionTarget *target = window->router()->targetFor(selector)) {
        target->performAction(selector, nullptr);
    }
}

bool canPerformOnMainWindow(KeyValue *mainWC, const QString &selector)
{
    auto *window = qobject_cast<CCMainWindowController *>(mainWC);
    return window && window->router()->targetFor(selector);
}

QWidget *mainWindowWidget(KeyValue *mainWC)
{
    auto *window = qobject_cast<CCMainWindowController *>(mainWC);
    return window ? static_cast<QWidget *>(window->window()) : nullptr;
}

} // namespace lw
