#include "BackgoundForegroundButton.h"

#include "Strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace lw {

BackgoundForegroundButton::BackgoundForegroundButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(Strings::cc(QStringLiteral("Switch between Foreground and Background layers")));
}

bool BackgoundForegroundButton::pressSwitches(double x, double width, bool on)
{
    if (!(x > 2.0 && x < width - 7.0)) {
        return false;
    }
    const double half = width / 2.0 - 5.0;
    return on ? x < half : x > half;
}

bool BackgoundForegroundButton::hitButton(const QPoint &pos) const
{
    return pressSwitches(pos.x(), width(), isChecked());
}

void BackgoundForegroundButton::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the inactive tab does anything; no highlighting, no click on release.
    if (event->button() == Qt::LeftButton &&
        pressSwitches(event->position().x(), width(), isChecked())) {
        setChecked(!isChecked());
        emit layerChosen(isChecked());
    }
    event->accept();
}

void BackgoundForegroundButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void BackgoundForegroundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const double half = w / 2.0;
    const bool background = isChecked();
    const QColor active = palette().color(QPalette::Base);
    const QColor inactive = palette().color(QPalette::Button).darker(110);
    const QColor text = palette().color(QPalette::ButtonText);
    QFont f = font();
    f.setPixelSize(9);
    painter.setFont(f);
    const QRectF fore(0.5, 0.5, half - 1.0, h - 1.0);
    const QRectF back(half + 0.5, 0.5, half - 1.0, h - 1.0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(background ? inactive : active);
    painter.drawRoundedRect(fore, 3, 3);
    painter.setBrush(background ? active : inactive);
    painter.drawRoundedRect(back, 3, 3);
    painter.setPen(text);
    painter.drawText(fore, Qt::AlignCenter, QStringLiteral("Fg"));
    painter.drawText(back, Qt::AlignCenter, QStringLiteral("Bg"));
}

} // namespace lw
