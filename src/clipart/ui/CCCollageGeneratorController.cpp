/*
 * Runs a modeless window that designs a collage and puts picture files into its cells on the
 * label. One format object in the controller holds type, count and spacing; the pop-up and the
 * sliders write to it and then call updateControls, which lays out the cells again and brings
 * controls and preview in line. The preview paints from its own copy, renewed by updateView.
 * Placing hands the format and the file list to the target window's CollageGeneratorCommands,
 * which fits the collage to the page and groups the insertions for undo.
 */
#include "CCCollageGeneratorController.h"

#include "CCMainWindowController.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "LabelBuilder.h"
#include "PictureCommands.h"
#include "PicturePrompts.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace lw {

namespace {

const QString kSetOpenCollageGenerator = QStringLiteral("setOpenCollageGenerator:");

// The key is read as UTF-8 because some texts, such as "Add Pictures…", hold characters outside
// ASCII.
QString ccCollageGeneratorController(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

} // namespace

// ---- CCCollageGeneratorView

CCCollageGeneratorView::CCCollageGeneratorView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("collageGeneratorView"));
    // The controller takes this size as the size of the collage, so one collage unit is one pixel
    // here and paintEvent needs no scaling beyond the flip.
    setFixedSize(CCCollageGeneratorController::kPreviewWidth,
                 CCCollageGeneratorController::kPreviewHeight);
}

void CCCollageGeneratorView::setCollageGeneratorController(CCCollageGeneratorController *controller)
{
    m_controller = controller;
    updateView();
}

void CCCollageGeneratorView::updateView()
{
    // m_format keeps its last value when the controller is taken away, so this flag decides
    // whether it may be drawn.
    m_hasFormat = m_controller != nullptr;
    if (m_controller) {
        m_format = m_controller->collageFormat();
    }
    update();
}

void CCCollageGeneratorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn by QPainter reaches one pixel past the rectangle's width and height. For a
    // width of 200 it would touch column 200, outside the widget; the -1 brings it to column 199.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Switched on only after the frame, so that the frame's straight lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_hasFormat || m_format.count() == 0) {
        return;
    }
    // Collage space has y growing upward.
    painter.translate(0, height());
    // With the origin moved to the bottom edge, the flip turns y upward: at a height of 100, a
    // point at y 30 lands 70 pixels from the top.
    painter.scale(1, -1);
    bool first = true;
    for (const CCCollageElementFormat &e : m_format.elementArray()) {
        painter.save();
        QTransform t;
        t.translate(e.x(), e.y());
        // Turns the cell about its centre. The steps act on a point in reverse order: the centre
        // goes to the origin, the cell is turned, and it is moved back. For a cell of 40 by 20 the
        // shift is 20 and 10.
        if (e.angle() != 0) {
            t.translate(e.width() / 2, e.height() / 2);
            t.rotateRadians(e.angle());
            t.translate(-e.width() / 2, -e.height() / 2);
        }
        // The argument true adds the cell's transform to the current one; replacing it would lose
        // the flip.
        painter.setTransform(t, true);
        QPainterPath path =
            e.elementSurfacePathForRect(QRectF(0, 0, e.width(), e.height()), 1.0).qpath();
        // Under the odd-even rule, an outline lying inside another one leaves a hole in the fill.
        path.setFillRule(Qt::OddEvenFill);
        painter.strokePath(path, QPen(Qt::black, 1));
        // Red marks the first cell of the array, the one placeCollage fills first. The fill comes
        // after the outline and covers the inner half of its stroke.
        painter.fillPath(path, first ? QColor(Qt::red) : QColor(Qt::blue));
        painter.restore();
        first = false;
    }
}

// ---- CCCollageGeneratorController

CCCollageGeneratorController &CCCollageGeneratorController::sharedCollageGeneratorController()
{
    // One window serves the whole program. The QPointer turns null if the dialog is deleted, and
    // the next call then builds a new one.
    static QPointer<CCCollageGeneratorController> shared;
    if (!shared) {
        shared = new CCCollageGeneratorController;
    }
    return *shared;
}

// The window that asked last becomes the target of "Place on Label". The controls are updated
// after m_window is set, because the place button depends on it.
void CCCollageGeneratorController::showWindow(CCMainWindowController *window)
{
    m_window = window;
    updatePictureControls();
    show();
    raise();
    activateWindow();
}

CCCollageGeneratorController::CCCollageGeneratorController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("collageGenerator"));
    setWindowTitle(ccCollageGeneratorController("Collage"));
    setModal(false);

    _collageTypeLabel = lableFor(ccCollageGeneratorController("Type"), colonLabel, this);
    _collageTypePopup = new QComboBox(this);
    _collageTypePopup->setObjectName(QStringLiteral("collageTypePopup"));
    _collageElementCountLabel = lableFor(ccCollageGeneratorController("Pictures"), colonLabel, this);
    _collageElementCountSlider = new QSlider(Qt::Horizontal, this);
    _collageElementCountSlider->setObjectName(QStringLiteral("collageElementCountSlider"));
    _collageElementCountSlider->setRange(1, kMaxElementCount);
    _collageGridSpacingLabel = lableFor(ccCollageGeneratorController("Spacing"), colonLabel, this);
    _collageGridSpacingSlider = new QSlider(Qt::Horizontal, this);
    _collageGridSpacingSlider->setObjectName(QStringLiteral("collageGridSpacingSlider"));
    _collageGridSpacingSlider->setRange(0, kMaxGridSpacing);
    _collageOrientationLabel = lableFor(ccCollageGeneratorController("Orientation"), colonLabel, this);
    _collageOrientationMatrix = new QButtonGroup(this);
    auto *landscape = new QRadioButton(ccCollageGeneratorController("Landscape"), this);
    auto *portrait = new QRadioButton(ccCollageGeneratorController("Portrait"), this);
    landscape->setChecked(true);
    _collageOrientationMatrix->addButton(landscape, 0);
    _collageOrientationMatrix->addButton(portrait, 1);
    _collageScrambleButton = new QPushButton(ccCollageGeneratorController("Scramble"), this);
    _collageScrambleButton->setObjectName(QStringLiteral("collageScrambleButton"));
    _collageGeneratorView = new CCCollageGeneratorView(this);
    m_addPictures = new QPushButton(ccCollageGeneratorController("Add Pictures…"), this);
    m_addPictures->setObjectName(QStringLiteral("collageAddPictures"));
    m_clearPictures = new QPushButton(ccCollageGeneratorController("Clear"), this);
    m_place = new QPushButton(ccCollageGeneratorController("Place on Label"), this);
    m_place->setObjectName(QStringLiteral("collagePlace"));
    m_pictureCount = new QLabel(this);
    m_pictureCount->setObjectName(QStringLiteral("collagePictureCount"));
    _btnCancel = new QPushButton(this);
    _btnOk = new QPushButton(this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Return would then press one
    // of them. This is turned off for all the push buttons.
    _btnOk->setAutoDefault(false);
    _btnCancel->setAutoDefault(false);
    _collageScrambleButton->setAutoDefault(false);
    m_addPictures->setAutoDefault(false);
    m_clearPictures->setAutoDefault(false);
    m_place->setAutoDefault(false);

    auto *controls = new QGridLayout;
    controls->addWidget(_collageTypeLabel, 0, 0);
    controls->addWidget(_collageTypePopup, 0, 1, 1, 2);
    controls->addWidget(_collageElementCountLabel, 1, 0);
    controls->addWidget(_collageElementCountSlider, 1, 1, 1, 2);
    controls->addWidget(_collageGridSpacingLabel, 2, 0);
    controls->addWidget(_collageGridSpacingSlider, 2, 1, 1, 2);
    controls->addWidget(_collageOrientationLabel, 3, 0);
    controls->addWidget(landscape, 3, 1);
    controls->addWidget(portrait, 3, 2);
    controls->addWidget(_collageScrambleButton, 4, 1, 1, 2);
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(m_addPictures);
    pictures->addWidget(m_clearPictures);
    pictures->addWidget(m_pictureCount, 1);
    pictures->addWidget(m_place);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_btnCancel);
    buttons->addWidget(_btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(_collageGeneratorView, 0, Qt::AlignHCenter);
    layout->addLayout(pictures);
    layout->addLayout(buttons);

    connect(_collageTypePopup, &QComboBox::activated, this,
            &CCCollageGeneratorController::collageTypePopup);
    // QSlider emits valueChanged for setValue as well as for the user, so the slider handlers need
    // the m_updating test. The pop-up's activated signal comes from the user only and needs none.
    connect(_collageElementCountSlider, &QSlider::valueChanged, this, [this] {
        if (!m_updating) {
            collageElementCountSlider();
        }
    });
    connect(_collageGridSpacingSlider, &QSlider::valueChanged, this, [this] {
        if (!m_updating) {
            collageGridSpacingSlider();
        }
    });
    connect(_collageScrambleButton, &QPushButton::clicked, this,
            &CCCollageGeneratorController::collageScrambleButton);
    connect(m_addPictures, &QPushButton::clicked, this, &CCCollageGeneratorController::addPictures);
    connect(m_clearPictures, &QPushButton::clicked, this,
            &CCCollageGeneratorController::removeAllPictures);
    connect(m_place, &QPushButton::clicked, this, &CCCollageGeneratorController::placeOnLabel);
    connect(_btnOk, &QPushButton::clicked, this, &CCCollageGeneratorController::okBtn);
    connect(_btnCancel, &QPushButton::clicked, this, &CCCollageGeneratorController::cancelBtn);

    // What the window does once its controls exist.
    fillColageTypePopup();
    _btnCancel->setText(ccCollageGeneratorController("Cancel"));
    _btnOk->setText(ccCollageGeneratorController("OK"));
    _collageFormat = CCCollageFormat();
    _collageFormat.setSize(_collageGeneratorView->size());
    _collageFormat.rearrangeElements();
    // The preview fetches the format as soon as it gets the controller, so size and cells have to
    // be set before this call.
    _collageGeneratorView->setCollageGeneratorController(this);
    updateControls();
    updatePictureControls();
}

// Each entry carries its type number as data. collageTypePopup reads it back and updateControls
// searches by it, so neither depends on the entry's position.
void CCCollageGeneratorController::fillColageTypePopup()
{
    _collageTypePopup->clear();
    for (int type = 0; type < CCCollageFormat::kTypeCount; ++type) {
        _collageTypePopup->addItem(ccCollageGeneratorController(CCCollageFormat::typeTitle(type).toUtf8().constData()),
                                   type);
    }
}

void CCCollageGeneratorController::collageTypePopup()
{
    _collageFormat.setType(_collageTypePopup->currentData().toInt());
    updateControls();
}

void CCCollageGeneratorController::collageElementCountSlider()
{
    // The max keeps a negative value from turning into a huge unsigned count; the slider's range,
    // starting at 1, does not produce one.
    _collageFormat.setElementCount(unsigned(std::max(0, _collageElementCountSlider->value())));
    updateControls();
}

void CCCollageGeneratorController::collageGridSpacingSlider()
{
    _collageFormat.setGridSpacing(float(_collageGridSpacingSlider->value()));
    updateControls();
}

// Sets nothing in the format itself: the rearrangeElements call inside updateControls lays out the
// cells again.
void CCCollageGeneratorController::collageScrambleButton()
{
    updateControls();
}

// Brings controls and preview in line with the format after a change. Handlers must change the
// format before calling it, since the control values are overwritten from the format here.
void CCCollageGeneratorController::updateControls()
{
    // The setValue calls below emit valueChanged. Without this flag the handlers would write to
    // the format and enter updateControls again while it is still running.
    m_updating = true;
    // The cells are computed after the preview took the format, as the window always did: a
    // count the grid raised shows on the slider at the next update. The preview is refreshed
    // once more at the end so that it never lags behind the controls.
    _collageGeneratorView->updateView();
    _collageTypePopup->setCurrentIndex(_collageTypePopup->findData(_collageFormat.type()));
    _collageElementCountSlider->setValue(int(_collageFormat.elementCount()));
    _collageGridSpacingSlider->setValue(int(_collageFormat.gridSpacing()));
    _collageFormat.rearrangeElements();
    _collageGeneratorView->updateView();
    m_updating = false;
}

// Adds to the files already chosen and does not replace them. URLs that are not local files are
// passed over, and a file picked twice is listed twice and can take two cells.
void CCCollageGeneratorController::addPictures()
{
    const QList<QUrl> urls = PicturePrompts::shared().askPictureFiles(this);
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            m_pictureFiles.append(url.toLocalFile());
        }
    }
    updatePictureControls();
}

void CCCollageGeneratorController::removeAllPictures()
{
    m_pictureFiles.clear();
    updatePictureControls();
}

void CCCollageGeneratorController::updatePictureControls()
{
    m_pictureCount->setText(QStringLiteral("%1: %2").arg(ccCollageGeneratorController("Pictures")).arg(m_pictureFiles.size()));
    // Placing needs both a picture and a target window, the same two conditions placeOnLabel tests
    // again before it starts.
    m_place->setEnabled(!m_pictureFiles.isEmpty() && m_window);
    m_clearPictures->setEnabled(!m_pictureFiles.isEmpty());
}

// Returns true when at least one picture was placed, even if others were refused.
bool CCCollageGeneratorController::placeOnLabel()
{
    if (!m_window || m_pictureFiles.isEmpty()) {
        return false;
    }
    auto *commands = m_window->commandSet<CollageGeneratorCommands>();
    if (!commands) {
        return false;
    }
    const int placed = commands->placeCollage(_collageFormat, m_pictureFiles);
    // Fewer pictures than files is no failure when the cells ran out. With 5 files and 3 cells, 3
    // placed gives no message, but 2 placed does.
    if (placed < m_pictureFiles.size() && placed < _collageFormat.count()) {
        PicturePrompts::shared().showRefusal(
            this, QStringLiteral("Some pictures could not be placed."),
            QStringLiteral("They are not pictures, or they cannot be read."));
    }
    return placed > 0;
}

// ---- CollageGeneratorCommands

bool CollageGeneratorCommands::respondsToAction(const QString &selector) const
{
    return selector == kSetOpenCollageGenerator;
}

bool CollageGeneratorCommands::validateAction(const QString &, QAction *)
{
    return true;
}

void CollageGeneratorCommands::performAction(const QString &, QAction *)
{
    CCCollageGeneratorController::sharedCollageGeneratorController().showWindow(&window());
}

// Puts the files into the cells in order and returns how many were placed. It returns 0 when there
// is no canvas, no picture commands or no usable size; these tests come before the undo group is
// opened, so an early return leaves none open.
int CollageGeneratorCommands::placeCollage(const CCCollageFormat &format, const QStringList &files)
{
    CFTCoreView *view = window().ftView();
    auto *pictures = window().commandSet<PictureCommands>();
    const QSizeF collage = format.size();
    if (!view || !pictures || collage.width() <= 0 || collage.height() <= 0) {
        return 0;
    }
    const QSizeF page(view->getDocumentSizeX(), view->getDocumentSizeY());
    // The smaller ratio fits the whole collage on the page. A collage of 400 by 200 on a page of
    // 300 by 100 gives min(0.75, 0.5) = 0.5, so it covers 200 by 100 and the offset below centres
    // it at x 50, y 0.
    const double scale = std::min(page.width() / collage.width(), page.height() / collage.height());
    // Written as a negated comparison so that NaN is refused too, since every comparison with NaN
    // is false.
    if (!(scale > 0) || !std::isfinite(scale)) {
        return 0;
    }
    const QPointF offset((page.width() - collage.width() * scale) / 2,
                         (page.height() - collage.height() * scale) / 2);
    UndoManager &undo = window().undoManager();
    // From here to endUndoGrouping the loop leaves only by break or continue; a return in between
    // would leave the group open.
    undo.beginUndoGrouping();
    int placed = 0;
    // A file that gives no picture takes no cell.
    for (const QString &file : files) {
        if (placed >= format.count()) {
            break;
        }
        // The count of placed pictures is also the index of the next cell. For the frame's top,
        // take a collage height of 200, a cell at y 20 with height 50, scale 0.5 and offset 0:
        // (200 - 20 - 50) * 0.5 = 65.
        const CCCollageElementFormat &cell = format.elementArray()[size_t(placed)];
        // Collage space grows upward; the page downward.
        const QRectF frame(offset.x() + cell.x() * scale,
                           offset.y() + (collage.height() - cell.y() - cell.height()) * scale,
                           cell.width() * scale, cell.height() * scale);
        const CDDPictureImagePtr image = PictureCommands::imageOfFile(file);
        if (!image || !image->isValid() || frame.isEmpty()) {
            continue;
        }
        CFTPicture *picture = pictures->insertImage(image, frame.center());
        if (!picture) {
            continue;
        }
        QSizeF size = image->size();
        // An image that reports no size is treated as having the cell's proportions, which also
        // keeps the division below away from zero.
        if (size.isEmpty()) {
            size = frame.size();
        }
        // The largest size of the picture's proportions inside the cell.
        size *= std::min(frame.width() / size.width(), frame.height() / size.height());
        // Centres the fitted picture in its cell. An image of 400 by 200 in a cell of 100 by 100
        // is scaled by min(0.25, 0.5) to 100 by 50, so its origin lies 50 left of and 25 above the
        // centre.
        picture->SetOrigin(frame.center().x() - size.width() / 2,
                           frame.center().y() - size.height() / 2);
        picture->SetSize(size.width(), size.height());
        // The picture was moved and resized after its insertion, so the window is told to refresh
        // it.
        window().invalidateObject(picture);
        ++placed;
    }
    // The group gets its name only when it holds a placed picture, but it is closed in either
    // case.
    if (placed > 0) {
        undo.setActionName(Strings::cc(QStringLiteral("Insert")));
    }
    undo.endUndoGrouping();
    return placed;
}

} // namespace lw
