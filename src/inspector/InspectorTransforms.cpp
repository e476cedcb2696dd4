#include "InspectorTransforms.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "KeyValue.h"

namespace lw {

const PanelTransforms &panelTransforms()
{
    static const PanelTransforms t = [] {
        PanelTransforms r;
        r.oneOrLast = [](const QVariant &v) { return v; };
        r.oneOrNone = r.oneOrLast;
        r.contentYes = r.oneOrLast;
        r.contentNo = [](const QVariant &v) { return QVariant(!v.toBool()); };
        r.isOne = [](const QVariant &v) { return QVariant(v.isValid() && v.toDouble() == 1.0); };
        return r;
    }();
    return t;
}

QList<QPair<QVariant, QString>> panelList(const QString &)
{
    return {};
}

SizeLimits selectionSizeLimits(KeyValue *)
{
    return {};
}

FillGroup fillGroupOf(const QVariant &fillingType)
{
    if (!fillingType.isValid()) {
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

QList<QVariant> supportedFillingTypes(KeyValue *)
{
    return {};
}

QImage lastSelectedMask(KeyValue *)
{
    return {};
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

QWidget *mainWindowWidget(KeyValue *mainWC)
{
    auto *window = qobject_cast<CCMainWindowController *>(mainWC);
    return window ? static_cast<QWidget *>(window->window()) : nullptr;
}

} // namespace lw
