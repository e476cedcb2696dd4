#include "LayoutListModel.h"

namespace lw {

LayoutListModel::LayoutListModel(LayoutChooser &chooser, LayoutChooser::Tab tab, QObject *parent)
    : QAbstractTableModel(parent), m_chooser(chooser), m_tab(tab)
{
    connect(&chooser, &LayoutChooser::listsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int LayoutListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chooser.layouts(m_tab).size());
}

int LayoutListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant LayoutListModel::data(const QModelIndex &index, int role) const
{
    const auto layout = m_chooser.layoutAt(m_tab, index.row());
    if (!layout || index.column() != 0) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return layout->ID();
    }
    return {};
}

QVariant LayoutListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0) {
        return QStringLiteral("id");
    }
    return {};
}

} // namespace lw
