#pragma once
// BackgoundForegroundButton: the layer control in the scroller band, two tabs side by side:
// the foreground (left) and the background (right). On means the background layer is edited.
// A press switches only when it lands on the inactive tab, away from the outer edges.

#include <QAbstractButton>

namespace lw {

class BackgoundForegroundButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 58;
    static constexpr int kHeight = 15;

    explicit BackgoundForegroundButton(QWidget *parent = nullptr);

    // Whether a press at local x switches the layer: 2 < x < width - 7, and on the inactive
    // half (x < width / 2 - 5 while on, x > width / 2 - 5 while off).
    static bool pressSwitches(double x, double width, bool on);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void layerChosen(bool background);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace lw
