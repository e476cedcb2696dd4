/*
 * Draws a row of fixed-size cells, turns mouse clicks into cell signals and offers the same cells
 * to screen readers. Both the mouse release and a screen reader's press end in pressCell(), so the
 * two behave alike. The selection is one index, m_selected, that goes through selectCell();
 * painting and the accessible state read it through isOn(), which also applies the always-off
 * setting. The accessible objects copy nothing from the control but ask it on each call, so they
 * follow changes to the cells without being told.
 */
#include "CCModeControl.h"

#include "PaletteColours.h"
#include "ToolbarIcons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace lw {

namespace {

// One cell of a mode control as a button: named, pressable, checked while on.
class ModeCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The parent is the group object that creates this cell, and it has to outlive the cell,
    // because every answer goes through it to the control.
    ModeCellAccessible(QAccessibleInterface *parent, int index) : m_parent(parent), m_index(index) {}

    CCModeControl *control() const { return static_cast<CCModeControl *>(m_parent->object()); }
    // The parent is asked first, since control() reads the parent's object. The index check then
    // protects cell(), which must not be called past the end of the list.
    bool isValid() const override { return m_parent->isValid() && control() && m_index < control()->count(); }
    // A cell is no QObject of its own, so it is found through the group and its registered id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) {
            return {};
        }
        const CCModeControl::Cell &cell = control()->cell(m_index);
        if (t == QAccessible::Name) {
            return cell.name;
        }
        if (t == QAccessible::Description) {
            return cell.toolTip;
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        // Screen readers work in screen coordinates, so the cell's top left corner is mapped while
        // its size stays as it is.
        const QRect local = control()->cellRect(m_index);
        return QRect(control()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return QAccessible::PushButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !control()->isEnabled();
        s.invisible = !control()->isVisible();
        s.checkable = !control()->stateAlwaysOff();
        s.checked = control()->isOn(m_index);
        // Pressed means on here, just like checked; a mouse button held down on the cell is not
        // reported.
        s.pressed = control()->isOn(m_index);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the press action through this cast; without it the cell would be announced but
        // could not be pressed.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // The enabled check belongs here because pressCell() makes none: Qt keeps the mouse from a
        // disabled widget, but this call comes in directly.
        if (action == pressAction() && isValid() && control()->isEnabled()) {
            control()->pressCell(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAccessibleInterface *m_parent;
    int m_index;
};

class ModeControlAccessible : public QAccessibleWidget
{
public:
    explicit ModeControlAccessible(CCModeControl *control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }
    ~ModeControlAccessible() override
    {
        // Registering a cell handed it to Qt's accessibility cache, so it is deleted by its id and
        // not with delete.
        for (QAccessible::Id id : std::as_const(m_cells)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    CCModeControl *control() const { return static_cast<CCModeControl *>(object()); }
    int childCount() const override { return control()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Cells are made on demand and in order, so that a position in m_cells equals the cell
        // index: asking for child 2 first makes cells 0, 1 and 2. Later calls return the same
        // objects.
        while (m_cells.size() <= index) {
            auto *cell = new ModeCellAccessible(const_cast<ModeControlAccessible *>(this),
                                                int(m_cells.size()));
            m_cells << QAccessible::registerAccessibleInterface(cell);
        }
        return QAccessible::accessibleInterface(m_cells.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < m_cells.size(); ++i) {
            if (QAccessible::accessibleInterface(m_cells.at(i)) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = control()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (control()->cellRect(i).contains(local)) {
                return child(i);
            }
        }
        return nullptr;
    }
    // The group offers no action of its own; presses are made on its cells.
    QStringList actionNames() const override { return {}; }

private:
    // Ids of the cells made so far, by cell index. Mutable because the const child() fills the
    // list.
    mutable QList<QAccessible::Id> m_cells;
};

// Qt asks the installed factories in turn; null for other objects lets the next one answer.
QAccessibleInterface *modeControlFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<CCModeControl *>(object)) {
        return new ModeControlAccessible(control);
    }
    return nullptr;
}

} // namespace

CCModeControl::CCModeControl(const QList<Cell> &cells, Mode mode, QWidget *parent)
    : QWidget(parent), m_cells(cells), m_mode(mode)
{
    // The static's initializer runs once per process, so the factory is installed with the first
    // control and not again with later ones.
    static const bool factory = [] {
        QAccessible::installFactory(modeControlFactory);
        return true;
    }();
    (void)factory;
    // Needs m_cells filled, since the hint counts them: three cells give 99 by 32.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
}

QSize CCModeControl::sizeHint() const
{
    return {kCellWidth * count(), kCellHeight};
}

QRect CCModeControl::cellRect(int index) const
{
    return {index * kCellWidth, 0, kCellWidth, kCellHeight};
}

int CCModeControl::cellAt(const QPoint &point) const
{
    // A negative x has to be refused before the division, which truncates towards zero: -5 / 33 is
    // 0 and would hit the first cell.
    if (point.y() < 0 || point.y() >= kCellHeight || point.x() < 0) {
        return -1;
    }
    const int index = point.x() / kCellWidth;
    return index < count() ? index : -1;
}

// An index outside the cells clears the selection. No click signal is sent, so callers can set the
// state without starting the cell's action.
void CCModeControl::selectCell(int index)
{
    const int before = m_selected;
    m_selected = index >= 0 && index < count() ? index : -1;
    // The toolbar's validation chooses the same cell twice a second: no drawing for that.
    if (m_selected == before) {
        return;
    }
    update();
    if (before != m_selected && QAccessible::isActive()) {
        // Both cells changed their checked state: going from 0 to 2 notifies cell 0 and then cell
        // 2. An index of -1 stands for no cell and is skipped.
        for (int cell : {before, m_selected}) {
            if (cell < 0) {
                continue;
            }
            QAccessible::State changed;
            // In this event the flag names the state that changed, not its new value; the reader
            // asks the cell for that.
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            event.setChild(cell);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// The first match wins when several cells carry the value; without a match the -1 passed on clears
// the selection.
void CCModeControl::selectCellWithRepresentedObject(int value)
{
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (m_cells[i].represented == value) {
            found = i;
            break;
        }
    }
    selectCell(found);
}

void CCModeControl::setBound(int index, bool bound)
{
    if (index >= 0 && index < count() && m_cells[index].bound != bound) {
        m_cells[index].bound = bound;
        update();
    }
}

void CCModeControl::clearBound()
{
    bool changed = false;
    for (Cell &c : m_cells) {
        // The old flag is read before it is cleared, so a repaint is asked for only if some cell
        // was bound.
        changed = changed || c.bound;
        c.bound = false;
    }
    if (changed) {
        update();
    }
}

// The selected index is kept, so turning this off again shows the same cell as on.
void CCModeControl::setStateAlwaysOff(bool off)
{
    if (m_alwaysOff != off) {
        m_alwaysOff = off;
        update();
    }
}

void CCModeControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const Cell &c = m_cells[i];
        // The half-pixel inset centres the one-pixel outline on whole pixels: cell 1 runs from
        // 33.5 to 65.5 across and from 2.5 to 29.5 down.
        const QRectF r = QRectF(cellRect(i)).adjusted(0.5, 2.5, -0.5, -2.5);
        // The segment: rounded at the control's ends, square in the middle.
        QPainterPath path;
        const double radius = 5.0;
        path.addRoundedRect(r, c.tag == 1 ? 0.0 : radius, c.tag == 1 ? 0.0 : radius);
        if (c.tag != 1) {
            // Square on the side that meets the next cell.
            QPainterPath square;
            // The rectangle covers the half next to the neighbour, and the union fills in its two
            // rounded corners. Any tag other than 0 and 1 is drawn as a right end.
            square.addRect(c.tag == 0 ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                                      : QRectF(r.left(), r.top(), r.width() / 2, r.height()));
            path = path.united(square);
        }
        QColor fill =
            paletteBackground(isOn(i) ? QColor(150, 160, 175) : QColor(236, 236, 236), palette());
        if (i == m_pressed) {
            fill = fill.darker(115);
        }
        p.setPen(QPen(paletteBackground(QColor(150, 150, 150), palette()), 1.0));
        p.setBrush(fill);
        p.drawPath(path);
        // A disabled control shows its segments without glyphs.
        if (!isEnabled()) {
            continue;
        }
        // A bound cell without a bound glyph of its own keeps the ordinary one.
        const QImage glyph = ToolbarIcons::image(
            c.bound && !c.boundImage.isEmpty() ? c.boundImage : c.image, palette());
        if (glyph.isNull()) {
            continue;
        }
        // Centred by the size of the cell's own image, truncated towards zero.
        const QSizeF size = QSizeF(glyph.size()) / glyph.devicePixelRatio();
        const int x = cellRect(i).x() + int((kCellWidth - size.width()) * 0.5);
        const int y = int((kCellHeight - size.height()) * 0.5);
        p.drawImage(QRectF(QPointF(x, y), size), glyph);
    }
}

// A press only marks the cell; choosing waits for the release, so the user can still drag away to
// cancel.
void CCModeControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = cellAt(event->position().toPoint());
        update();
    }
}

void CCModeControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before any signal goes out, so that isPressed() is already false in the slots. The
    // release of another button drops the press too.
    m_pressed = -1;
    update();
    if (event->button() != Qt::LeftButton || pressed < 0 ||
        cellAt(event->position().toPoint()) != pressed) {
        return;
    }
    pressCell(pressed);
}

void CCModeControl::pressCell(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    // The selection moves before the signal, so slots read the new selectedCell(). In highlight
    // mode it stays as it was, and the signal is sent even for a cell already selected.
    if (m_mode == Mode::Radio) {
        selectCell(index);
    }
    emit cellClicked(index);
}

// Qt sends this in place of the second press, after the first click's release has already gone
// through pressCell().
void CCModeControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0) {
        // The first click chose the cell; its release must not choose it again (that would
        // clear the binding).
        m_pressed = -1;
        update();
        emit cellDoubleClicked(index);
    }
}

bool CCModeControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = cellAt(help->pos());
        if (index >= 0 && !m_cells[index].toolTip.isEmpty()) {
            // The cell's rectangle makes the tip disappear once the pointer leaves that cell, so a
            // neighbour's tip can follow.
            QToolTip::showText(help->globalPos(), m_cells[index].toolTip, this, cellRect(index));
        } else {
            QToolTip::hideText();
        }
        // The event counts as handled even without a tip, so QWidget's own tool tip handling does
        // not run.
        return true;
    }
    return QWidget::event(event);
}

} // namespace lw
