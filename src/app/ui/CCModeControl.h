#pragma once
// CCModeControl: one of the toolbar's segmented controls (tools, catalog panes, zoom): a row
// of cells of 33 by 32 points without spacing. Each cell has a glyph (a ToolbarIcons name), a
// bound glyph, a tool tip, the selector it sends, a represented value and a tag that picks its
// segment (0 left end, 1 middle, 2 right end). A radio control keeps one cell selected; a
// highlight control selects only when told. Cells that are always off never show as on. A
// double click on a cell is reported too (the tool control binds the tool with it). To a screen
// reader the control is a group with one button per cell, each with its name and a press action.
// Main thread only.

#include <QList>
#include <QString>
#include <QWidget>

namespace lw {

class CCModeControl : public QWidget
{
    Q_OBJECT
public:
    struct Cell {
        QString image;
        QString boundImage;
        QString toolTip;
        QString selector;
        int represented = 0;
        int tag = 0;
        bool bound = false;
        // What a screen reader says for the cell ("Text Tool").
        QString name;
    };
    enum class Mode { Radio, Highlight };

    static constexpr int kCellWidth = 33;
    static constexpr int kCellHeight = 32;

    CCModeControl(const QList<Cell> &cells, Mode mode, QWidget *parent = nullptr);

    int count() const { return int(m_cells.size()); }
    const Cell &cell(int index) const { return m_cells.at(index); }
    // -1 while none is selected.
    int selectedCell() const { return m_selected; }
    void selectCell(int index);
    // The cell whose represented value equals `value`; none when no cell carries it.
    void selectCellWithRepresentedObject(int value);
    void setBound(int index, bool bound);
    void clearBound();
    bool stateAlwaysOff() const { return m_alwaysOff; }
    void setStateAlwaysOff(bool off);
    // A cell is being pressed now.
    bool isPressed() const { return m_pressed >= 0; }
    // Whether the cell shows the on state (selected and not always off).
    bool isOn(int index) const { return !m_alwaysOff && index == m_selected; }
    QRect cellRect(int index) const;
    // A click on the cell, as a mouse or a screen reader's press gives it.
    void pressCell(int index);

    QSize sizeHint() const override;

signals:
    void cellClicked(int index);
    void cellDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    int cellAt(const QPoint &point) const;

    QList<Cell> m_cells;
    Mode m_mode;
    int m_selected = -1;
    int m_pressed = -1;
    bool m_alwaysOff = false;
};

} // namespace lw
