// The Document sheet of the properties panel: the document's size, layout preview, orientation
// and layout name.
#include "InspectorController.h"
#include "InspectorSheetSupport.h"

#include "AComponent.h"
#include "BindingHelpers.h"
#include "CATemplateFormat.h"
#include "CCMeasurementUnitsFormatter.h"
#include "CComponent.h"
#include "InspectorTransforms.h"
#include "KeyValueObserver.h"
#include "LabelBuilder.h"
#include "PageCommands.h"
#include "PanelArrangement.h"
#include "PanelControls.h"
#include "Strings.h"
#include "UndoManager.h"
#include "ValueTransformers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

using namespace panelsupport;

namespace {

// The page with its labels, fitted into `box`.
QPixmap layoutPreview(const CATemplateFormat *layout, QSize box)
{
    // The pixmap is made transparent before anything else, since a new QPixmap holds undefined
    // contents and the early returns below hand it back as it is. A null layout or a page without
    // a usable size therefore gives an empty picture of the full box size.
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    if (!layout) {
        return pixmap;
    }
    // Clamping keeps at least one label in the sums and at most 200 by 200 passes in the drawing
    // loop, whatever the layout says. The page size worked out below uses the clamped counts too,
    // so both agree.
    const int columns = std::clamp(layout->getColumns(), 1, 200);
    const int rows = std::clamp(layout->getRows(), 1, 200);
    const double w = layout->getWidth();
    const double h = layout->getHeight();
    // A layout made from a document may leave the paper out: the labels with even margins.
    const double pw = layout->PageWidth() > 0 ? layout->PageWidth()
                                              : 2 * layout->getLeftMargin() + columns * w +
                                                    (columns - 1) * layout->getHSpace();
    // There is one gap fewer than there are rows: two rows of height 50 with a top margin of 10
    // and a gap of 5 give 20 + 100 + 5 = 125.
    const double ph = layout->PageHeight() > 0 ? layout->PageHeight()
                                               : 2 * layout->getTopMargin() + rows * h +
                                                     (rows - 1) * layout->getVSpace();
    // The scale divides by the page size, so a zero or negative size has to leave before that.
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) {
        return pixmap;
    }
    // The smaller ratio fits both sides and keeps the proportions, with 2 pixels left free at each
    // edge for the outline. A 210 by 297 page in a 150 by 110 box gets min(146 / 210, 106 / 297),
    // about 0.357. It is drawn about 75 by 106, starting near x = 37.5 and y = 2.
    const double scale = std::min((box.width() - 4) / pw, (box.height() - 4) / ph);
    const QPointF origin((box.width() - pw * scale) / 2, (box.height() - ph * scale) / 2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(origin, QSizeF(pw * scale, ph * scale)));
    p.setPen(QPen(QColor(70, 110, 170), 1));
    p.setBrush(QColor(225, 235, 250));
    const double radius = layout->getCornerRadius() * scale;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // From one label to the next is the label's size plus the gap. Everything is summed in
            // page units and scaled once, so rounding doesn't build up across a row.
            const QRectF label(origin.x() + (layout->getLeftMargin() + c * (w + layout->getHSpace())) * scale,
                               origin.y() + (layout->getTopMargin() + r * (h + layout->getVSpace())) * scale,
                               w * scale, h * scale);
            if (layout->isEllipse()) {
                p.drawEllipse(label);
            } else {
                p.drawRoundedRect(label, radius, radius);
            }
        }
    }
    return pixmap;
}

} // namespace

// Builds the widgets from top to bottom in one grid, binds them to key paths, and only then
// connects the refreshes and fills the preview. The page is returned without a parent, so the
// caller has to take it over.
QWidget *InspectorController::buildDocumentSheet()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    Outlets &o = m_outlets;

    // The document's group.
    o.documentView = new QWidget(page);
    auto *grid = new QGridLayout(o.documentView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(lableFor(vm("Document Size"), sectionLabel, o.documentView), row++, 0, 1, 3);
    // Width and height differ only in outlets, title and key, so one pass serves both. The row
    // number moves on with the stepper, the last widget of the row.
    for (auto [g, title, key] : {std::tuple{&o.docWidth, "Width", ".currentPageSizeX"},
                                 std::tuple{&o.docHeight, "Height", ".currentPageSizeY"}}) {
        g->label = label(o.documentView);
        g->field = new QLineEdit(o.documentView);
        g->field->setAlignment(Qt::AlignRight);
        g->stepper = new Stepper(o.documentView);
        grid->addWidget(g->label, row, 0);
        grid->addWidget(g->field, row, 1);
        grid->addWidget(g->stepper, row++, 2);
        // Label, field and stepper go into one bindGroup call on one key, so typing and stepping
        // change the same page size. No limits are passed here for either side.
        bindGroup(this, mainWCKey(QString::fromLatin1(key)), g->label,
                  lableFor(vm(title), colonLabel), nullptr, 0, 0, 0, {}, g->field,
                  new CCMeasurementUnitsFormatter(static_cast<QObject *>(g->field)), -kNoLimit,
                  kNoLimit, makeOpt(placeholdersText), g->stepper, 5, false,
                  makeOpt(placeholdersNone));
    }
    grid->addWidget(lableFor(vm("Layout"), sectionLabel, o.documentView), row++, 0, 1, 3);
    o.docPreview = new QLabel(o.documentView);
    o.docPreview->setObjectName(QStringLiteral("docPreview"));
    // The fixed size also sets the size of the picture: updateDocumentGroup draws into
    // docPreview->size(). It holds at once, so the first preview fits although it is drawn before
    // the sheet has been laid out or shown.
    o.docPreview->setFixedSize(150, 110);
    grid->addWidget(o.docPreview, row++, 0, 1, 3, Qt::AlignHCenter);
    o.docChangeLayout = new QPushButton(lableFor(vm("Change Layout"), ellipsisLabel), o.documentView);
    o.docChangeLayout->setToolTip(vm("Change paper or create a custom layout"));
    takesKeys(o.docChangeLayout);
    grid->addWidget(o.docChangeLayout, row++, 0, 1, 3, Qt::AlignHCenter);
    bindTo(this, mainWCKey(QStringLiteral(".openChangeLayoutDialog")), nullptr, {},
           o.docChangeLayout, {});
    auto *orientationLabel = label(o.documentView);
    o.docOrientation = new QComboBox(o.documentView);
    o.docOrientation->setToolTip(vm("Change orientation of the document "));
    grid->addWidget(orientationLabel, row, 0);
    grid->addWidget(o.docOrientation, row++, 1, 1, 2);
    bindTo(this, mainWCKey(QStringLiteral(".currentPageOrientation")), orientationLabel,
           lableFor(vm("Orientation"), colonLabel), o.docOrientation,
           pairs(PageCommands::currentPageOrientations()), {});
    o.docDescription = new QLabel(o.documentView);
    o.docDescription->setObjectName(QStringLiteral("docDescription"));
    o.docDescription->setAlignment(Qt::AlignCenter);
    o.docDescription->setWordWrap(true);
    grid->addWidget(o.docDescription, row++, 0, 1, 3);
    layout->addWidget(o.documentView);
    // A roll's length runs along one side: only that side can be typed.
    for (auto [g, direction] : {std::pair{&o.docWidth, 1}, std::pair{&o.docHeight, 2}}) {
        // The side's number is compared with documentContinuous: 1 enables the width's field and
        // stepper, 2 those of the height. The lambda holds its own copy of the pointer, because
        // the bindings call it long after this loop has ended.
        const ValueTransformerPtr equal = IsEqualTransformer::transformerWithObject(direction);
        const ControlBindingOptions along = makeOpt(
            placeholdersNone, [equal](const QVariant &v) { return equal->transformedValue(v); });
        for (QWidget *w : {static_cast<QWidget *>(g->field), static_cast<QWidget *>(g->stepper)}) {
            // Enabling is a binding of its own, next to the value binding made by bindGroup, and
            // field and stepper each need one so that they switch together.
            new ControlBinding(w, ControlBinding::Kind::Enabled, this,
                               QStringLiteral("documentContinuous"), along);
        }
    }
    // A refresh of the width's binding also redraws the preview and the layout name, which have no
    // bindings of their own.
    if (ControlBinding *b = ControlBinding::of(o.docWidth.field)) {
        connect(b, &ControlBinding::refreshed, this, &InspectorController::updateDocumentGroup);
    }
    // This second watch is on the main window controller's key itself rather than on one of its
    // properties, so a change there updates the group even without a refresh from the width field.
    auto *typeWatch = new KeyValueObserver(this, mainWCKey(), page);
    connect(typeWatch, &KeyValueObserver::valueChanged, this,
            &InspectorController::updateDocumentGroup);

    layout->addStretch(1);
    // The connections above only report later changes, so the first contents are set here, once
    // the preview and the description exist.
    updateDocumentGroup();
    return page;
}

// Reads the document's state afresh on each call and keeps nothing between calls, so it can be
// called at any time and as often as needed. Without a built sheet it does nothing.
void InspectorController::updateDocumentGroup()
{
    Outlets &o = m_outlets;
    if (!o.documentView) {
        return;
    }
    // `info` stays alive to the end of the method, so the layout pointer taken from it is valid
    // while the preview is drawn. With no layout that pointer is null and layoutPreview gives an
    // empty picture.
    const MainDocumentInfo info = mainDocumentInfo(m_mainWC);
    o.docDescription->setText(info.layoutID);
    o.docPreview->setPixmap(layoutPreview(info.layout.get(), o.docPreview->size()));
}

} // namespace lw
