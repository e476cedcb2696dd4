/*
 * Gives controls without an accessible name the one a sighted user would infer from the labels,
 * tool tips and group titles around them. Once installed, an application-wide event filter names
 * each control as it is shown; nameTree does the same at once for a widget and all its
 * descendants. Both rely on nameFor, which tries its sources in a fixed order and returns an empty
 * string when there is nothing to set. A separate accessibility factory makes combo boxes report
 * their label as name and their current item as value.
 */
#include "AccessibleNaming.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace lw {

namespace {

// A pop-up as Qt shows it, but named by its label rather than by its value: on Linux Qt's
// own interface reads the current item as the name, so "Printer: PDF File" is heard as
// "PDF File".
class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("activated(int)"));
    }
    QComboBox *box() const { return static_cast<QComboBox *>(object()); }
    // The list view is child 0 and, in an editable box, the line edit is child 1. child() and
    // indexOfChild() must keep to the same numbering.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        if (index == 1 && box()->isEditable()) {
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child) {
            return -1;
        }
        if (child->object() == box()->view()) {
            return 0;
        }
        return box()->isEditable() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // A box named "Printer" that shows "PDF File" gives "Printer" as Name and "PDF File" as Value.
    // Without a name the value stands in, so the box is not left nameless.
    QString text(QAccessible::Text t) const override
    {
        const QString value = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        if (t == QAccessible::Value) {
            return value;
        }
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? value : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }
    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    // Both actions toggle the list: it is closed when visible and opened otherwise.
    void doAction(const QString &action) override
    {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction()) {
            if (box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
        }
    }
};

// A null result leaves the object to Qt, which goes on with the next class name or factory. The
// exact meta-object comparison is needed because subclasses of QWidget also arrive here under the
// name "QWidget".
QAccessibleInterface *namedComboBoxFactory(const QString &className, QObject *object)
{
    // Decided by the class names Qt walks up from the object's own, so that an object that is
    // no widget (the web view's items, met even while they are being destroyed) is never
    // touched here.
    if (className == QLatin1String("QComboBox")) {
        return new NamedComboBoxAccessible(static_cast<QComboBox *>(object));
    }
    // A plain widget made a window (the properties panel) is a window, not a filler.
    if (className == QLatin1String("QWidget") && object &&
        object->metaObject() == &QWidget::staticMetaObject &&
        static_cast<QWidget *>(object)->isWindow()) {
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    }
    return nullptr;
}

// The widgets that hold a value or a selection, as opposed to buttons. steppedFieldName looks for
// these alone.
bool isField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QSlider *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

// Decides which widgets get a name, and also where a search for a label has to stop: a label
// beyond another control belongs to that control.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || isField(w);
}

// Parts of Qt's own composite controls, which name themselves through their owner.
bool isInnerPart(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    // Climbs all ancestors below the window, so the line edit inside a spin box is found to be a
    // part even when it sits several levels deep.
    for (const QWidget *p = parent; p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)) {
            return true;
        }
        // The editors an item view opens in its viewport.
        if (qobject_cast<const QAbstractItemView *>(p)) {
            return true;
        }
    }
    return false;
}

// Accepts null, as layout items without a widget give it. A label that shows a picture counts as
// having no text.
QString labelText(const QWidget *w)
{
    const auto *label = qobject_cast<const QLabel *>(w);
    if (!label || !label->pixmap().isNull()) {
        return {};
    }
    return AccessibleNaming::readableText(label->text());
}

// The label a sighted user reads beside (or above) the layout item at `index` of `layout`.
QString besideItem(QLayout *layout, int index)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        // Only the field side of a row has a label; an item spanning the whole row gets none.
        if (row >= 0 && role == QFormLayout::FieldRole) {
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole)) {
                return labelText(item->widget());
            }
        }
        return {};
    }
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Walks left over empty cells and over widgets that are neither label nor control. In a
        // row "Size:", spin box, combo box, the combo box meets the spin box first and stops, so
        // it does not take "Size:" as its own.
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            if (!item || !item->widget()) {
                continue;
            }
            const QString text = labelText(item->widget());
            if (!text.isEmpty()) {
                return text;
            }
            if (isControl(item->widget())) {
                break;
            }
        }
        // With nothing found to the left, the cell directly above is tried, for grids with
        // headings over their columns.
        if (row > 0) {
            if (QLayoutItem *above = grid->itemAtPosition(row - 1, column)) {
                return labelText(above->widget());
            }
        }
        return {};
    }
    if (qobject_cast<QBoxLayout *>(layout)) {
        // Goes back from the item, which is leftwards in a row and upwards in a column. Hidden
        // widgets that are no controls are skipped; any control, or any other visible widget
        // without label text, ends the search.
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem *item = layout->itemAt(i);
            QWidget *w = item ? item->widget() : nullptr;
            if (!w) {
                continue;
            }
            const QString text = labelText(w);
            if (!text.isEmpty()) {
                return text;
            }
            if (isControl(w) || !w->isHidden()) {
                break;
            }
        }
    }
    return {};
}

// The label beside `w` within `layout` or one of its sub-layouts, the innermost first.
bool labelInLayout(QLayout *layout, const QWidget *w, QString &found)
{
    // Returns true when `w` was found at all, even if `found` stays empty. That keeps "not in this
    // layout" apart from "here, but without a label".
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item) {
            continue;
        }
        bool here = item->widget() == w;
        if (!here && item->layout()) {
            if (!labelInLayout(item->layout(), w, found)) {
                continue;
            }
            if (!found.isEmpty()) {
                return true;
            }
            // The sub-layout holds `w` but no label for it, so the sub-layout as a whole is now
            // treated as the item. This finds "Width:" in a row that continues with a nested
            // layout of field and arrows.
            here = true;
        }
        if (here) {
            found = besideItem(layout, i);
            return true;
        }
    }
    return false;
}

QString labelBeside(const QWidget *w)
{
    // A label that names the control as its buddy.
    if (const QWidget *window = w->window()) {
        // A buddy is an explicit link, so it wins over anything found by position.
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->buddy() == w) {
                const QString text = labelText(label);
                if (!text.isEmpty()) {
                    return text;
                }
            }
        }
    }
    // The control, or the box that holds it with its arrows, in its parent's layout.
    for (const QWidget *item = w; item && !item->isWindow(); item = item->parentWidget()) {
        QWidget *parent = item->parentWidget();
        QString found;
        if (parent && parent->layout() && labelInLayout(parent->layout(), item, found)) {
            if (!found.isEmpty()) {
                return found;
            }
        }
        // Only a plain box around the control is looked through.
        if (item != w && (isControl(item) || qobject_cast<const QGroupBox *>(item))) {
            break;
        }
        // findChildren counts descendants at every depth: a box with four widgets is still climbed
        // out of, one with five is not. A label beside a larger panel's surroundings would say
        // little about one control in it.
        if (item != w && item->findChildren<QWidget *>().size() > 4) {
            break;
        }
    }
    return {};
}

// The nearest group box with a title wins, and untitled ones are passed over. As one title covers
// several controls, nameFor uses it last.
QString groupTitle(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (const auto *group = qobject_cast<const QGroupBox *>(p)) {
            const QString title = AccessibleNaming::readableText(group->title());
            if (!title.isEmpty()) {
                return title;
            }
        }
    }
    return {};
}

// The field an arrow button steps: the control before the arrows' box in its layout.
QString steppedFieldName(const QWidget *arrows)
{
    const QWidget *parent = arrows->parentWidget();
    if (!parent || !parent->layout()) {
        return {};
    }
    QLayout *layout = parent->layout();
    // Searches depth first for the layout that holds the arrows' box and returns the last field
    // before it there. `last` is local to each call, so a field in an outer or neighbouring layout
    // is not taken; null means no such field.
    std::function<const QWidget *(QLayout *)> before = [&](QLayout *l) -> const QWidget * {
        const QWidget *last = nullptr;
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *item = l->itemAt(i);
            if (item->widget() == arrows) {
                return last;
            }
            if (item->layout()) {
                if (const QWidget *inner = before(item->layout())) {
                    return inner;
                }
            }
            if (item->widget() && isField(item->widget())) {
                last = item->widget();
            }
        }
        return nullptr;
    };
    const QWidget *field = before(layout);
    if (!field) {
        return {};
    }
    // nameFor returns nothing for a widget that already has a name, so an existing name has to be
    // read first.
    if (!field->accessibleName().isEmpty()) {
        return field->accessibleName();
    }
    return AccessibleNaming::nameFor(field);
}

QString plainToolTip(const QWidget *w)
{
    QString tip = w->toolTip();
    if (Qt::mightBeRichText(tip)) {
        tip = QTextDocumentFragment::fromHtml(tip).toPlainText();
    }
    return AccessibleNaming::readableText(tip);
}

} // namespace

// Requires at least one letter or digit, so "..." or "+" is refused while "B" passes. Two spaces
// in a row inside the name also refuse it.
bool AccessibleNaming::isUsableName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QStringLiteral("  "))) {
        return false;
    }
    return std::any_of(trimmed.cbegin(), trimmed.cend(),
                       [](QChar c) { return c.isLetterOrNumber(); });
}

// Turns interface text into what should be spoken, without markup, mnemonic marks and closing
// colons. "&Fill && Shadow:" becomes "Fill & Shadow": the first "&" is dropped, the pair gives
// one, and the colon is cut.
QString AccessibleNaming::readableText(const QString &text)
{
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText()
                                              : text;
    QString out;
    out.reserve(plain.size());
    for (int i = 0; i < plain.size(); ++i) {
        if (plain[i] == QLatin1Char('&')) {
            // "&&", and an "&" before a space or at the end, is the character itself.
            if (i + 1 >= plain.size() || plain[i + 1].isSpace()) {
                out += QLatin1Char('&');
                continue;
            }
            if (plain[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += plain[i];
    }
    // White space is collapsed first so that a colon followed by a space is at the very end; the
    // final trim removes the space that "Name :" leaves.
    out = out.simplified();
    while (out.endsWith(QLatin1Char(':'))) {
        out.chop(1);
    }
    return out.trimmed();
}

// An empty result means that nothing is to be set. Widgets that already have a name return here,
// so names set elsewhere are kept and repeated calls do no harm.
QString AccessibleNaming::nameFor(const QWidget *w)
{
    if (!w || !isControl(w) || !w->accessibleName().isEmpty() || isInnerPart(w)) {
        return {};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = readableText(button->text());
        if (isUsableName(text)) {
            // Qt drops every "&": "Fill && Shadow" would be read "Fill  Shadow".
            QString qtReading = button->text();
            qtReading.remove(QLatin1Char('&'));
            // A name is returned only where it differs from Qt's reading. "&Open" gives "Open"
            // both ways and needs none; "Fill && Shadow" gives "Fill Shadow" on Qt's side, so
            // "Fill & Shadow" is returned.
            return qtReading.simplified() != text ? text : QString();
        }
        if (const auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->defaultAction()) {
            const QString action = readableText(tool->defaultAction()->text());
            if (isUsableName(action)) {
                return action;
            }
        }
        const QString tip = plainToolTip(w);
        if (isUsableName(tip)) {
            return tip;
        }
        // Reached by tool buttons without usable text, action or tool tip. The button's parent is
        // taken as the box of arrows, so an up arrow next to a field named "Width" becomes
        // "Increase Width".
        if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
            const Qt::ArrowType arrow = tool->arrowType();
            if (arrow != Qt::NoArrow) {
                const QString field = steppedFieldName(w->parentWidget());
                const bool up = arrow == Qt::UpArrow || arrow == Qt::RightArrow;
                const QString step = up ? QObject::tr("Increase") : QObject::tr("Decrease");
                return field.isEmpty() ? step : step + QLatin1Char(' ') + field;
            }
            // The clear button inside a line edit is a private class of Qt that cannot be cast to,
            // so it is known by its class name.
            if (QString::fromLatin1(w->metaObject()->className()) ==
                QLatin1String("QLineEditIconButton")) {
                return QObject::tr("Clear");
            }
        }
        const QString beside = labelBeside(w);
        return isUsableName(beside) ? beside : groupTitle(w);
    }
    // For fields the order is label, tool tip, placeholder, group title, each tried only when the
    // one before gave no usable name. The field's current value is never used.
    QString name = labelBeside(w);
    if (!isUsableName(name)) {
        name = plainToolTip(w);
    }
    if (!isUsableName(name)) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
            name = readableText(edit->placeholderText());
        }
    }
    if (!isUsableName(name)) {
        name = groupTitle(w);
    }
    return isUsableName(name) ? name : QString();
}

// findChildren leaves out the widget itself, so it is put in front. It may be called again after
// widgets were added, as named ones are skipped.
void AccessibleNaming::nameTree(QWidget *widget)
{
    if (!widget) {
        return;
    }
    QList<QWidget *> all = widget->findChildren<QWidget *>();
    all.prepend(widget);
    for (QWidget *w : std::as_const(all)) {
        const QString name = nameFor(w);
        if (!name.isEmpty()) {
            w->setAccessibleName(name);
        }
    }
}

// Needs the application object and does nothing without it or when called again. The application
// owns the filter, and the QPointer turns null when the filter is deleted with it.
void AccessibleNaming::install()
{
    static QPointer<AccessibleNaming> filter;
    if (filter || !qApp) {
        return;
    }
    filter = new AccessibleNaming(qApp);
    qApp->installEventFilter(filter);
    QAccessible::installFactory(namedComboBoxFactory);
}

// Sees the events of the whole application, so the cheap type test comes first, and isWidgetType()
// is what permits the cast. Naming waits for Show because a control may get its label or layout
// after it is constructed. The event itself is passed on unchanged.
bool AccessibleNaming::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (isControl(w)) {
            const QString name = nameFor(w);
            if (!name.isEmpty()) {
                w->setAccessibleName(name);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lw
