#pragma once
// FirstSecondSideButton: the side control in the scroller band; chooses the front (0) or the
// back (1) of a two-sided piece. A label document gives it no room (`removeFrontBack`).

#include <QComboBox>

namespace lw {

class FirstSecondSideButton : public QComboBox
{
    Q_OBJECT
public:
    explicit FirstSecondSideButton(QWidget *parent = nullptr);

    int currentSide() const { return currentIndex(); }
    // Shows the side without announcing it.
    void setCurrentSide(int side);
    // Takes no room (size 0 by 0) and stays hidden.
    void removeFrontBack();
    bool isRemoved() const { return m_removed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void sideChosen(int side);

private:
    bool m_removed = false;
};

} // namespace lw
