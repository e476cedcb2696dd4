#pragma once
// CCTableHeaderView: a table header in the application's flat style. Over the platform's
// header it draws, at the top of each column, a one-pixel line (light blue on the last
// clicked column, white elsewhere) ending in a darker corner point. The column drawn as
// highlighted is 0 until told otherwise; whoever sets it redraws the header.

#include <QHeaderView>

namespace lw {

class CCTableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CCTableHeaderView(QWidget *parent = nullptr);

    int lastClickedColumn() const { return m_lastClickedColumn; }
    void setLastClickedColumn(int column) { m_lastClickedColumn = column; }

    static QColor topLineColor(bool highlighted);
    static QColor cornerColor(bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lastClickedColumn = 0;
};

} // namespace lw
