#pragma once
// CCZoomGeometry: the zoom of a document window without any widget: the zoom steps, the fit
// modes, the rules of the zoom menu items and the computation that sizes, scales and places the
// canvas for what it must show. The scroll view keeps one and applies its answers to widgets.
//
// Units: page points for the page and the objects, screen points (Qt logical pixels) for the
// viewport. The zoom factor is screen points per page point; the display factor is screen
// points per page point at 100 % (so that 100 % shows the page at its real size).

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace lw {

class CCZoomGeometry
{
public:
    // -1 none (the zoom stays as set), 0 fit page, 1 fit width, 2 fit height.
    enum FitMode : int { FitNone = -1, FitPage = 0, FitWidth = 1, FitHeight = 2 };

    static constexpr std::array<double, 13> kZoomSteps{25,  50,  75,  100, 125, 150, 200,
                                                       300, 400, 600, 800, 1000, 1400};
    // Empty screen points kept around the displayed area.
    static constexpr double kMargin = 20.0;

    // The next zoom step, in percent, from a canvas scale times 100 (`scaledPercent`) and the
    // display factor: the first step whose whole part exceeds the current whole percent plus 1
    // (up), or the last one below it minus 1 (down); 1400 and 25 at the ends.
    static double zoomValueBoundaryTo(double scaledPercent, double displayFactor, bool stepUp);

    // The percent a zoom item without a tag stands for: the whole number its title starts with
    // ("150%" gives 150), 20 at most 20, 100 within 20 of 100. Titles without a number give 20.
    static double percentForItemTitle(const QString &title);
    // The fit mode a tagged zoom item chooses: -1 when it already shows its check mark, else
    // 1 for tag 1, 2 for tag 2 and 0 (fit page) for any other tag.
    static int fitModeForItem(int tag, bool itemIsOn);

    // The percent the user sees for a canvas scale: scale / display factor * 100.
    static double percentForScale(double canvasScale, double displayFactor);
    // The same rounded to the nearest whole number, as "%d%%" shows it ("0%" for a bad factor).
    static QString zoomTitle(double canvasScale, double displayFactor);

    // What one geometry pass decides (everything the canvas and the rulers need).
    struct Geometry {
        bool valid = false;
        double zoom = 1.0;        // Z: the zoom factor (stored in the core view in fit modes)
        double canvasScale = 1.0; // Z': the scale the canvas draws at
        QRectF shown;             // R: the page and the objects, centred on the page
        QRectF area;              // E: R with the margins, in page points
        QSizeF canvasSize;        // E's size * Z', screen points
        QPointF boundsOrigin;     // the page point at the canvas's top left, pixel-snapped
        // Where page point (0, 0) lies in the canvas, screen points.
        QPointF pageOriginOnCanvas() const;
        // Page point of a canvas point, and back.
        QPointF toPage(const QPointF &canvasPoint) const;
        QPointF toCanvas(const QPointF &pagePoint) const;
        QRectF toCanvas(const QRectF &pageRect) const;
    };

    // One geometry pass: `viewport` the scroll view's content size, `pageSize` the size of the
    // side on show, `objectsBound` the bounds of its objects (empty when none), `zoom` the
    // current zoom factor (used when the fit mode is -1).
    static Geometry compute(int fitMode, const QSizeF &viewport, const QSizeF &pageSize,
                            const QRectF &objectsBound, double zoom);

    // The smallest rectangle centred on `centre`'s centre that holds `include`.
    static QRectF makeRectByCenterAndIncludeRect(const QRectF &centre, const QRectF &include);
    // A coordinate snapped to pixel centres at a scale: (floor(v * s) +- 0.5) / s.
    static double pixelAdjusted(double value, double scale);

    // State kept for the window: fit mode and display factor.
    int fitSizeMode() const { return m_fitMode; }
    // Answers whether it changed.
    bool setFitSizeMode(int mode);
    double displayFactor() const { return m_displayFactor; }
    // A value that is not a positive finite number counts as 1.
    void setDisplayFactor(double factor);
    // The zoom factor for a percent: display factor * percent / 100.
    double zoomForPercent(double percent) const;

private:
    int m_fitMode = FitPage;
    double m_displayFactor = 1.0;
};

} // namespace lw
