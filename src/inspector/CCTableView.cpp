#include "CCTableView.h"

namespace lw {

CCTableView::CCTableView(QWidget *parent) : QTableView(parent)
{
}

void CCTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem ||
        hint == QAbstractItemDelegate::SubmitModelCache) {
        // Committed already by the delegate; no next cell, the table keeps the focus.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

} // namespace lw
