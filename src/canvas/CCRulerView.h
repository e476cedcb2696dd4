#pragma once
// CCRulerView: a horizontal or vertical ruler beside the canvas. It measures page points in
// one of five units, with its zero at the paper's top left corner; it echoes the pointer (a
// short line at its position) and ruler lines of a moving rectangle, and carries a list of
// markers. While a text is edited in place its client (the text's tab stops and indents) owns
// the markers: a click adds a left tab stop, a marker dragged moves its tab stop or indent (the
// first line's indent hangs from the top half, the others stand on the bottom half), a tab
// stop dragged off the ruler goes, and the context menu (set by the window) adds or changes a
// tab stop at the click.
// Without a client presses go to the canvas (guidelines).
//
// Mapping: the scroll view tells the ruler where page point 0 lies in the ruler's own
// coordinates and how many screen points one page point takes (`setMapping`). Locations given
// to the ruler (pointer, lines, markers) are page points along its axis. Main thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QEvent>
#include <QWidget>

#include <optional>

class QAction;
class QMenu;

namespace lw {

class CCRulerView : public QWidget
{
    Q_OBJECT
public:
    enum class Units : int { Points = 0, Inches = 1, Centimeters = 2, Millimeters = 3, Picas = 4 };

    enum MarkerKind { PlainMarker = 0, TabMarker = 1, IndentMarker = 2 };

    // One marker on the ruler, at a location in page points.
    struct Marker {
        double location = 0.0;
        int kind = PlainMarker;
        // What the marker stands for: the tab type (0 left, 1 right, 2 centre, 3 decimal) of
        // a tab marker, the platform's tag text of an indent marker.
        QVariant represented;
        bool movable = false;
        bool removable = false;
        friend bool operator==(const Marker &, const Marker &) = default;
    };

    static constexpr int kThickness = 18;

    explicit CCRulerView(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    // Units -------------------------------------------------------------------------------------
    Units units() const { return m_units; }
    void setUnits(Units units);
    // The ruler unit of a display unit of the settings (cardUnits): mm, in, pt, cm.
    static Units unitsForMeasurementUnit(int cardUnit);
    // Page points per unit (72 per inch, 12 per pica, ...).
    static double pointsPerUnit(Units units);
    // "pt", "in", "cm", "mm", "pc".
    static QString shortName(Units units);
    // Labels and marks: the distance between labelled marks in units, and how many parts a
    // labelled step is cut into, for a scale in screen points per page point.
    struct HashSteps {
        double labelStep = 1.0;
        int subdivisions = 1;
    };
    static HashSteps hashStepsFor(Units units, double scale);

    // Mapping ------------------------------------------------------------------------------------
    void setMapping(double originOffset, double scale);
    double originOffset() const { return m_originOffset; }
    double scale() const { return m_scale; }
    // Ruler coordinate (along the axis) of a page location and back.
    double rulerPosition(double pageLocation) const;
    double pageLocation(double rulerPosition) const;
    // A page location in the ruler's units (0 at the paper's edge).
    double valueInUnits(double pageLocation) const;

    // Echo ---------------------------------------------------------------------------------------
    // The pointer's page location along the axis; none hides the mark.
    void setPointerLocation(std::optional<double> pageLocation);
    std::optional<double> pointerLocation() const { return m_pointer; }
    // The ruler lines of a moving rectangle (page locations); empty removes them.
    void setRulerLines(const QList<double> &pageLocations);
    const QList<double> &rulerLines() const { return m_lines; }

    // Markers ------------------------------------------------------------------------------------
    const QList<Marker> &markers() const { return m_markers; }
    void setMarkers(const QList<Marker> &markers);
    void addMarker(const Marker &marker);
    void removeMarker(int index);

    // Tab stops -----------------------------------------------------------------------------------

    // The owner of the markers while a text is edited (not owned; null gives the canvas back).
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void rulerDidAddMarker(CCRulerView *ruler, const Marker &marker) = 0;
        virtual void rulerDidRemoveMarker(CCRulerView *ruler, const Marker &marker) = 0;
        virtual void rulerDidMoveMarker(CCRulerView *ruler, const Marker &from,
                                        const Marker &to) = 0;
    };
    Client *client() const { return m_client; }
    void setClient(Client *client);

    // The tab menu (not owned; its items carry their tab type in the property "tag").
    QMenu *contextMenu() const;
    void setContextMenu(QMenu *menu);
    // The first marker whose image contains the point (ruler coordinates); -1 for none.
    int markerAtMousePosition(QPointF point) const;
    // Where a marker's image lies on the ruler.
    QRectF markerRect(const Marker &marker) const;
    // Gets the tab menu ready for a context click at the point: every item's data becomes the
    // dictionary {"NSRulerView", "NSRulerMarker", "FTAddNewMarker"} for the marker clicked or
    // a new one at the click. Null when the ruler's own menu applies (no menu, no text client,
    // an indent marker).
    QMenu *prepareContextMenu(QPointF point);
    // The chosen tab item: a tab of the item's tag at the marker's place replaces the clicked
    // marker (which the client is told is removed) or is added.
    void changeRulerFromMenu(const QAction *item);
    // The named image of a tab type: "tab3" left, "tab4" right, "tab5" centre, "tab2" decimal.
    static QString imageNameForTab(int type);
    void addMarkerWithTab(int type, double location);
    void setTextTab(int type, int markerIndex);
    bool tryHandleMouseUpAtPoint(QPointF point, const QWidget *from) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void unitsChanged(Units units);
    // The left button was pressed on the ruler, dragged or released (global coordinates), so
    // that the canvas can pull a guideline out of it.
    void mouseEventOnRuler(QEvent::Type type, QPointF globalPosition,
                           Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Marker positions along the axis, in ruler coordinates.
    double axisPosition(QPointF point) const;
    Qt::Orientation m_orientation;
    Units m_units = Units::Points;
    double m_originOffset = 0.0;
    double m_scale = 1.0;
    std::optional<double> m_pointer;
    QList<double> m_lines;
    QList<Marker> m_markers;
    bool m_tracking = false;
    Client *m_client = nullptr;
    QPointer<QMenu> m_popupMenu;
    // The marker being dragged: its index and where it started.
    int m_dragIndex = -1;
    Marker m_dragStart;
    bool m_dragMoved = false;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::CCRulerView::Marker)
