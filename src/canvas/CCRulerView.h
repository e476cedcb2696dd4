#pragma once
// CCRulerView: a horizontal or vertical ruler beside the canvas. It measures page points in
// one of five units, with its zero at the paper's top left corner; it echoes the pointer (a
// short line at its position) and ruler lines of a moving rectangle, and carries a list of
// markers (tab stops come later: a marker has a kind and a represented value).
//
// Mapping: the scroll view tells the ruler where page point 0 lies in the ruler's own
// coordinates and how many screen points one page point takes (`setMapping`). Locations given
// to the ruler (pointer, lines, markers) are page points along its axis. Main thread only.

#include <QList>
#include <QString>
#include <QVariant>
#include <QEvent>
#include <QWidget>

#include <optional>

namespace lw {

class CCRulerView : public QWidget
{
    Q_OBJECT
public:
    enum class Units : int { Points = 0, Inches = 1, Centimeters = 2, Millimeters = 3, Picas = 4 };

    // One marker on the ruler, at a location in page points.
    struct Marker {
        double location = 0.0;
        int kind = 0;          // what the marker stands for (0 a plain mark; tab kinds later)
        QVariant represented;  // the value the marker stands for (a tab stop later)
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

private:
    Qt::Orientation m_orientation;
    Units m_units = Units::Points;
    double m_originOffset = 0.0;
    double m_scale = 1.0;
    std::optional<double> m_pointer;
    QList<double> m_lines;
    QList<Marker> m_markers;
    bool m_tracking = false;
};

} // namespace lw
