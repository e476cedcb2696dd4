#pragma once
// CCTableView: a table whose cell editing ends where it is: Return, Tab and Backtab commit the
// edit without opening the next cell, and the table keeps the keyboard focus. Other ways of
// ending an edit (a click elsewhere, Escape) behave as in a plain QTableView.

#include <QTableView>

namespace lw {

class CCTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CCTableView(QWidget *parent = nullptr);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};

} // namespace lw
