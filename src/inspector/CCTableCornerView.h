#pragma once
// CCTableCornerView: the corner above a table's vertical scroll bar, drawn to match
// CCTableHeaderView: 17 one-pixel lines of grey from the top edge down (white, a darker band
// in the middle, a grey bottom line).

#include <QWidget>

#include <array>

namespace lw {

class CCTableCornerView : public QWidget
{
    Q_OBJECT

public:
    explicit CCTableCornerView(QWidget *parent = nullptr);

    static const std::array<int, 17> &greyLevels();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace lw
