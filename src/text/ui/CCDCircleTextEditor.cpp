#include "CCDCircleTextEditor.h"

#include "AttributedString.h"
#include "CCDocView.h"
#include "CCDocument.h"
#include "CFTCircleText.h"
#include "CFTCoreView.h"
#include "PlainTextEdit.h"
#include "Strings.h"
#include "UndoManager.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lw {

namespace {

// The slider counts hundredths of the factor: 10 % to 800 %, 100 % at the start.
constexpr int kSliderMinimum = 10;
constexpr int kSliderMaximum = 800;
constexpr int kSliderScale = 100;
constexpr double kZoomStep = 1.5;
// The direction of a circular text lives in the alignment above the paragraph alignment.
constexpr int kDirectionBits = CFTCircleText::kLeftDirection | CFTCircleText::kRightDirection;

struct CircleTextState {
    AttributedString text;
    int alignment = 0;
};

CircleTextState stateOf(const CFTCircleText &object)
{
    return {object.GetAttributedString().value_or(AttributedString()),
            int(object.GetAlignment())};
}

void refresh(CCDocView *canvas, CFTCircleText *object)
{
    if (canvas) {
        canvas->invalidateObject(object);
        canvas->selectionChanged();
    }
}

UndoManager *undoManagerOf(CCDocView *canvas)
{
    return canvas && canvas->document() ? &canvas->document()->undoManager() : nullptr;
}

// Gives the object the state; the state it had becomes the way back.
void restoreState(QPointer<CCDocView> canvas, CFTCircleText *object, const CircleTextState &state)
{
    if (UndoManager *undo = undoManagerOf(canvas)) {
        const CircleTextState now = stateOf(*object);
        undo->registerUndo(object, [canvas, object, now] { restoreState(canvas, object, now); });
    }
    object->SetAttributedString(state.text);
    object->SetAlignment(textAlignment(state.alignment));
    refresh(canvas, object);
}

// Runs the change as one named undo step.
void changeWithUndo(CCDocView *canvas, CFTCircleText *object, const QString &name,
                    const std::function<void()> &change)
{
    const CircleTextState before = stateOf(*object);
    change();
    if (UndoManager *undo = undoManagerOf(canvas)) {
        QPointer<CCDocView> guarded(canvas);
        undo->registerUndo(object,
                           [guarded, object, before] { restoreState(guarded, object, before); });
        undo->setActionName(name);
    }
    refresh(canvas, object);
}

QToolButton *makeButton(const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

void paintWell(QToolButton *well, const QColor &color)
{
    QPixmap swatch(24, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::black));
    well->setIcon(QIcon(swatch));
}

} // namespace

// Scroll view ----------------------------------------------------------------------------------

CCDCircleTextScrollView::CCDCircleTextScrollView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CCDCircleTextScrollView::setTextView(QPlainTextEdit *view)
{
    if (m_textView == view) {
        return;
    }
    if (m_textView) {
        layout()->removeWidget(m_textView);
    }
    m_textView = view;
    if (view) {
        view->setParent(this);
        layout()->addWidget(view);
        // One column as wide as the visible area; the height grows with the text.
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    tile();
}

void CCDCircleTextScrollView::setBaseFont(const QFont &font)
{
    m_basePointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    if (m_textView) {
        QFont shown = font;
        shown.setPointSizeF(zoomedPointSize(m_basePointSize));
        m_textView->setFont(shown);
    }
    tile();
}

void CCDCircleTextScrollView::setTextViewZoomValue(double zoom)
{
    m_zoomValue = zoom;
    if (m_textView) {
        QFont shown = m_textView->font();
        shown.setPointSizeF(zoomedPointSize(m_basePointSize));
        m_textView->setFont(shown);
    }
    tile();
}

void CCDCircleTextScrollView::tile()
{
    if (m_textView) {
        m_textView->updateGeometry();
        m_textView->viewport()->update();
    }
}

// Editor ---------------------------------------------------------------------------------------

CCDCircleTextEditor::CCDCircleTextEditor(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("CircleTextEditor"));
    buildWindow();
}

CCDCircleTextEditor::~CCDCircleTextEditor()
{
    removeSpecificNotifications();
}

void CCDCircleTextEditor::buildWindow()
{
    setWindowTitle(Strings::cc(QStringLiteral("Circular Text")));
    m_scrollView = new CCDCircleTextScrollView(this);
    m_textView = new QPlainTextEdit;
    m_textView->setUndoRedoEnabled(true);
    m_scrollView->setTextView(m_textView);
    connect(m_textView, &QPlainTextEdit::textChanged, this, &CCDCircleTextEditor::textDidChange);

    m_textAlignmentMatrix = new QButtonGroup(this);
    const struct {
        textAlignment alignment;
        const char *title;
    } choices[] = {{textAlignmentLeft, "Left"},
                   {textAlignmentCenter, "Center"},
                   {textAlignmentRight, "Right"}};
    auto *controls = new QHBoxLayout;
    for (const auto &choice : choices) {
        QToolButton *button =
            makeButton(Strings::cc(QString::fromLatin1(choice.title)), QString(), this);
        button->setCheckable(true);
        m_textAlignmentMatrix->addButton(button, int(choice.alignment));
        controls->addWidget(button);
    }
    connect(m_textAlignmentMatrix, &QButtonGroup::idClicked, this,
            [this](int id) { setTextAlignment(textAlignment(id)); });

    m_textColorColorWell = makeButton(QString(), QString(), this);
    connect(m_textColorColorWell, &QToolButton::clicked, this, [this] {
        if (!m_colorPanel) {
            m_colorPanel = new QColorDialog(this);
            m_colorPanel->setOption(QColorDialog::NoButtons);
            connect(m_colorPanel, &QColorDialog::currentColorChanged, this,
                    &CCDCircleTextEditor::setTextColor);
        }
        m_colorPanel->show();
        m_colorPanel->raise();
    });
    m_textIncSizeButton = makeButton(QStringLiteral("A+"),
                                     Strings::rz(QStringLiteral("Increase the font size by 1 pt.")),
                                     this);
    m_textDecSizeButton = makeButton(QStringLiteral("A-"),
                                     Strings::rz(QStringLiteral("Decrease the font size by 1 pt.")),
                                     this);
    connect(m_textIncSizeButton, &QToolButton::clicked, this, [this] { changeFontSize(1.0); });
    connect(m_textDecSizeButton, &QToolButton::clicked, this, [this] { changeFontSize(-1.0); });
    controls->addSpacing(8);
    controls->addWidget(m_textColorColorWell);
    controls->addWidget(m_textIncSizeButton);
    controls->addWidget(m_textDecSizeButton);
    controls->addStretch(1);

    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setRange(kSliderMinimum, kSliderMaximum);
    m_zoom->setValue(kSliderScale);
    m_zoom->setToolTip(Strings::rz(QStringLiteral("Drag to enlarge or reduce the view.")));
    connect(m_zoom, &QSlider::valueChanged, this, [this] { setZoom(zoomValue()); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_scrollView, 1);
    layout->addWidget(m_zoom);
    WindowFrame::resizeWithinScreen(*this, QSize(360, 260));
}

QToolButton *CCDCircleTextEditor::alignmentButton(textAlignment alignment) const
{
    return qobject_cast<QToolButton *>(m_textAlignmentMatrix->button(int(alignment)));
}

int CCDCircleTextEditor::runSheetForComponent(CFTCircleText *component, CCDocView *canvas)
{
    removeSpecificNotifications();
    m_inView = canvas;
    setNewTextComponent(component);
    if (canvas) {
        m_observations << connect(canvas, &CCDocView::selectionDidChange, this,
                                  &CCDCircleTextEditor::selectionChanged);
    }
    m_zoom->setValue(kSliderScale);
    setZoom(1.0);
    // The first time beside the document window; after that where the user left it.
    if (!m_placed && canvas && canvas->window()) {
        WindowFrame::placeBeside(*this, *canvas->window());
        m_placed = true;
    }
    show();
    raise();
    m_observations << connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                              &CCDCircleTextEditor::documentChanged);
    m_textView->setFocus(Qt::OtherFocusReason);
    return -1;
}

void CCDCircleTextEditor::setNewTextComponent(CFTCircleText *component)
{
    m_component = component;
    reloadText();
}

void CCDCircleTextEditor::reloadText()
{
    const QSignalBlocker blocker(m_textView);
    const QTextCursor cursor = m_textView->textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    m_textView->setPlainText(m_component ? m_component->GetTextData() : QString());
    if (m_component) {
        bool mixed = false;
        if (const std::optional<QFont> font = m_component->GetFont(&mixed)) {
            m_scrollView->setBaseFont(*font);
        }
    }
    // The selected range stays where it was, cut to the new text.
    QTextCursor restored(m_textView->document());
    const int end = m_textView->document()->characterCount() - 1;
    restored.setPosition(std::clamp(anchor, 0, std::max(end, 0)));
    restored.setPosition(std::clamp(position, 0, std::max(end, 0)), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(restored);
    updateControls();
}

void CCDCircleTextEditor::updateControls()
{
    const int alignment = m_component ? int(m_component->GetAlignment()) & ~kDirectionBits : -1;
    for (QAbstractButton *button : m_textAlignmentMatrix->buttons()) {
        button->setChecked(m_textAlignmentMatrix->id(button) == alignment);
    }
    const CDDColor *color = m_component ? m_component->GetTextColor() : nullptr;
    paintWell(m_textColorColorWell, color ? color->getData() : QColor());
    setEnabled(m_component != nullptr);
}

double CCDCircleTextEditor::zoomValue() const
{
    const int value = m_zoom->value();
    return value == 0 ? 0.01 : double(value) / kSliderScale;
}

void CCDCircleTextEditor::zoomIn()
{
    const double limit = double(m_zoom->maximum()) / kSliderScale;
    m_zoom->setValue(int(std::lround(std::min(zoomValue() * kZoomStep, limit) * kSliderScale)));
    setZoom(zoomValue());
}

void CCDCircleTextEditor::zoomOut()
{
    const double limit = double(m_zoom->minimum()) / kSliderScale;
    m_zoom->setValue(int(std::lround(std::max(zoomValue() / kZoomStep, limit) * kSliderScale)));
    setZoom(zoomValue());
}

void CCDCircleTextEditor::setZoom(double zoom)
{
    m_scrollView->setTextViewZoomValue(zoom == 0.0 ? 0.01 : zoom);
}

void CCDCircleTextEditor::textDidChange()
{
    if (!m_component || m_applying) {
        return;
    }
    const AttributedString before =
        m_component->GetAttributedString().value_or(AttributedString());
    const AttributedString after = withPlainText(before, m_textView->toPlainText());
    if (after == before) {
        return;
    }
    CFTCircleText *object = m_component;
    m_applying = true;
    changeWithUndo(m_inView, object, Strings::cc(QStringLiteral("Typing")),
                   [object, after] { object->SetAttributedString(after); });
    m_applying = false;
}

void CCDCircleTextEditor::setTextAlignment(textAlignment alignment)
{
    if (!m_component) {
        return;
    }
    CFTCircleText *object = m_component;
    const int kept = int(object->GetAlignment()) & kDirectionBits;
    changeWithUndo(m_inView, object, Strings::cc(QStringLiteral("Alignment")), [&] {
        object->SetAlignment(textAlignment(kept | int(alignment)));
    });
    updateControls();
}

void CCDCircleTextEditor::setTextColor(const QColor &color)
{
    if (!m_component || !color.isValid()) {
        return;
    }
    CFTCircleText *object = m_component;
    const CDDColor value(color);
    changeWithUndo(m_inView, object, Strings::cc(QStringLiteral("Text Color")),
                   [&] { object->SetTextColor(&value); });
    updateControls();
}

void CCDCircleTextEditor::changeFontSize(double change)
{
    if (!m_component) {
        return;
    }
    CFTCircleText *object = m_component;
    changeWithUndo(m_inView, object, Strings::cc(QStringLiteral("Font Size")),
                   [&] { object->ChangeFontSize(change); });
    reloadText();
}

void CCDCircleTextEditor::selectionChanged()
{
    if (m_applying) {
        return;
    }
    const CFTCoreView *view = m_inView ? m_inView->coreView() : nullptr;
    CFTCircleText *found = nullptr;
    if (view) {
        for (CFTComponent *object : view->selection()) {
            if (object && object->getClassID() == kClassIDCircleText) {
                found = dynamic_cast<CFTCircleText *>(object);
                break;
            }
        }
    }
    if (!found) {
        close();
    } else if (found == m_component) {
        reloadText();
    } else {
        setNewTextComponent(found);
    }
}

void CCDCircleTextEditor::documentChanged(QWindow *window)
{
    if (!window || !isVisible()) {
        return;
    }
    // A menu (of the main window or any other) pops up as a window of its own and takes the
    // focus while it is open: it is no other window the user turned to.
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip) {
        return;
    }
    const auto handleOf = [](const QWidget *widget) {
        return widget ? widget->window()->windowHandle() : nullptr;
    };
    if (window == handleOf(this) || (m_inView && window == handleOf(m_inView)) ||
        (m_colorPanel && window == m_colorPanel->windowHandle())) {
        return;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window &&
            (qobject_cast<QColorDialog *>(top) || qobject_cast<QFontDialog *>(top))) {
            return;
        }
    }
    close();
}

void CCDCircleTextEditor::removeSpecificNotifications()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_observations)) {
        disconnect(connection);
    }
    m_observations.clear();
}

void CCDCircleTextEditor::closePanel()
{
    removeSpecificNotifications();
    if (m_component) {
        m_component->endEditText();
        if (m_inView) {
            m_inView->invalidateObject(m_component);
        }
    }
    if (m_colorPanel) {
        m_colorPanel->hide();
    }
}

void CCDCircleTextEditor::closeEvent(QCloseEvent *event)
{
    closePanel();
    m_component = nullptr;
    QWidget::closeEvent(event);
}

} // namespace lw
