#pragma once
// CCVerticalSplitHandler: the grip at the left end of the scroller band by which the side
// panel is resized; it reports horizontal drags in screen points.

#include <QWidget>

namespace lw {

class CCVerticalSplitHandler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 9;
    static constexpr int kHeight = 15;

    explicit CCVerticalSplitHandler(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

signals:
    // The grip was dragged by dx screen points since the last report.
    void dragged(int dx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_lastX = 0;
};

} // namespace lw
