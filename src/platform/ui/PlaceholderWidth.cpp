#include "PlaceholderWidth.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace lw {

namespace {

void fit(QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    // The text's own margin of two pixels each side, as the line edit draws it, and room for
    // the clear button when the field has one.
    int text = field->fontMetrics().horizontalAdvance(field->placeholderText()) + 4 +
               margins.left() + margins.right();
    if (field->isClearButtonEnabled()) {
        text += field->fontMetrics().height() + 4;
    }
    const QSize size = field->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(text, field->fontMetrics().height()), field);
    field->setMinimumWidth(size.width());
}

class PlaceholderFit : public QObject
{
public:
    explicit PlaceholderFit(QLineEdit *field) : QObject(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::Polish) {
            fit(static_cast<QLineEdit *>(watched));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepPlaceholderReadable(QLineEdit *field)
{
    if (!field) {
        return;
    }
    fit(field);
    // The filter has no meta-object of its own, so it is found by its name, not its type.
    const QString name = QStringLiteral("lwPlaceholderFit");
    if (!field->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)) {
        (new PlaceholderFit(field))->setObjectName(name);
    }
}

} // namespace lw
