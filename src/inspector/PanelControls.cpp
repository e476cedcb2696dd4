#include "PanelControls.h"

#include <QAction>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lw {

Stepper::Stepper(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Stepper::setValue(double value)
{
    m_value = std::isfinite(value) ? value : 0.0;
}

void Stepper::step(int direction)
{
    double next = m_value + direction * m_increment;
    const double span = m_max - m_min;
    if (m_wraps && std::isfinite(span) && span > 0) {
        // Over a whole turn the maximum is the minimum again: 359 + 1 is 0.
        next = std::fmod(next - m_min, span);
        next = m_min + (next < 0 ? next + span : next);
    } else {
        next = std::clamp(next, m_min, m_max);
    }
    m_value = next;
    emit stepped(m_value);
}

namespace {
constexpr int kSliderSteps = 1000;
}

ValueSlider::ValueSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setTracking(false); // a drag reports once, at its end
    layoutSteps();
    connect(this, &QSlider::valueChanged, this, [this] { emit doubleValueChanged(doubleValue()); });
}

void ValueSlider::setRange(double min, double max)
{
    m_min = min;
    m_max = max > min ? max : min;
    layoutSteps();
}

void ValueSlider::setNumberOfTickMarks(int count, bool onlyTickMarks)
{
    m_ticks = count > 1 ? count : 0;
    m_onlyTicks = onlyTickMarks && m_ticks > 1;
    layoutSteps();
}

void ValueSlider::layoutSteps()
{
    const QSignalBlocker block(this);
    const int steps = m_onlyTicks ? m_ticks - 1 : kSliderSteps;
    QSlider::setRange(0, steps);
    setSingleStep(1);
    setPageStep(std::max(1, steps / 10));
    if (m_ticks > 1) {
        setTickPosition(QSlider::TicksBelow);
        setTickInterval(std::max(1, steps / (m_ticks - 1)));
    } else {
        setTickPosition(QSlider::NoTicks);
    }
}

double ValueSlider::doubleValue() const
{
    const int steps = maximum();
    return steps > 0 ? m_min + (m_max - m_min) * value() / steps : m_min;
}

void ValueSlider::setDoubleValue(double v)
{
    const QSignalBlocker block(this);
    if (!std::isfinite(v) || m_max <= m_min) {
        setValue(0);
        return;
    }
    const double t = std::clamp((v - m_min) / (m_max - m_min), 0.0, 1.0);
    setValue(int(std::lround(t * maximum())));
}

namespace {

// Return and Enter press a button that has the keyboard, as Space does.
class ReturnPresses : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            auto *button = qobject_cast<QAbstractButton *>(watched);
            if (button && button->isEnabled() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                button->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void takesKeys(QAbstractButton *button)
{
    static ReturnPresses *filter = new ReturnPresses;
    // Tab only: a click on the panel must not take the keys from the document.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(filter);
}

ColorWell::ColorWell(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::activate);
}

ColorWell::~ColorWell()
{
    delete m_panel;
}

void ColorWell::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

bool ColorWell::isActive() const
{
    return m_panel && m_panel->isVisible() && isEnabled();
}

void ColorWell::deactivate()
{
    if (m_panel) {
        m_panel->hide();
    }
    update();
}

QColorDialog *ColorWell::shownPanel() const
{
    return m_panel && m_panel->isVisible() ? m_panel.data() : nullptr;
}

void ColorWell::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ColorWell::activate()
{
    if (!m_panel) {
        m_panel = new QColorDialog(m_color);
        m_panel->setOption(QColorDialog::ShowAlphaChannel, !m_alphaKept);
        m_panel->setOption(QColorDialog::NoButtons);
        m_panel->setAttribute(Qt::WA_DeleteOnClose, false);
        auto *back = new QAction(m_panel);
        back->setShortcut(QKeySequence(Qt::Key_F6));
        back->setShortcutContext(Qt::WindowShortcut);
        connect(back, &QAction::triggered, this, &ColorWell::leftByKey);
        m_panel->addAction(back);
        connect(m_panel, &QColorDialog::currentColorChanged, this, [this](QColor c) {
            if (m_alphaKept && c.isValid()) {
                c.setAlphaF(m_color.alphaF());
            }
            if (isActive() && c.isValid() && c != m_color) {
                setColor(c);
                emit colorChosen(c);
            }
        });
    }
    m_panel->setCurrentColor(m_color);
    m_panel->show(); // a panel beside the window, never a modal loop
    m_panel->raise();
    m_panel->activateWindow(); // a well pressed by key goes on with the keys there
    update();
}

QSize ColorWell::sizeHint() const
{
    return {44, 22};
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, palette().button());
    p.setPen(isActive() || hasFocus() ? palette().highlight().color() : palette().mid().color());
    p.drawRect(r);
    if (hasFocus()) {
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    const QRect swatch = r.adjusted(4, 4, -3, -3);
    if (m_color.alpha() < 255) {
        // A checkerboard under a translucent colour.
        for (int y = swatch.top(); y <= swatch.bottom(); y += 4) {
            for (int x = swatch.left(); x <= swatch.right(); x += 4) {
                const bool dark = ((x - swatch.left()) / 4 + (y - swatch.top()) / 4) % 2;
                p.fillRect(QRect(x, y, 4, 4).intersected(swatch), dark ? Qt::lightGray : Qt::white);
            }
        }
    }
    p.fillRect(swatch, isEnabled() ? m_color : m_color.lighter(150));
}

} // namespace lw
