#pragma once
// LayoutListModel: one of a LayoutChooser's three lists as a one-column item model (the
// column "id": the layout's identifier), for a table view. It follows the chooser's
// listsChanged by resetting; the chooser owns the lists, the model reads them.

#include "LayoutChooser.h"

#include <QAbstractTableModel>

namespace lw {

class LayoutListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LayoutListModel(LayoutChooser &chooser, LayoutChooser::Tab tab, QObject *parent = nullptr);

    LayoutChooser::Tab tab() const { return m_tab; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    LayoutChooser &m_chooser;
    LayoutChooser::Tab m_tab;
};

} // namespace lw
