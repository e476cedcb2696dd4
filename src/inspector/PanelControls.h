#pragma once
// Small controls of the properties panel that Qt lacks as such: a stepper (two arrows that
// step a number up or down, with limits and wrapping), a slider over a range of doubles with a
// number of tick marks, and a colour well that shows a colour and edits it in the colour panel
// (shown, never run modally). Each says a user's change through its own signal; values set in
// code say nothing.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <limits>

class QColorDialog;
class QToolButton;

namespace lw {

class Stepper : public QWidget
{
    Q_OBJECT

public:
    explicit Stepper(QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double increment() const { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setMinimum(double min) { m_min = min; }
    void setMaximum(double max) { m_max = max; }
    bool valueWraps() const { return m_wraps; }
    void setValueWraps(bool wraps) { m_wraps = wraps; }

    // One step as a click on an arrow does.
    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

signals:
    void stepped(double value);

private:
    void step(int direction);

    double m_value = 0.0;
    double m_increment = 1.0;
    double m_min = -std::numeric_limits<double>::infinity();
    double m_max = std::numeric_limits<double>::infinity();
    bool m_wraps = false;
    QToolButton *m_up;
    QToolButton *m_down;
};

// A horizontal slider whose positions stand for doubles from minimum to maximum. With tick
// marks and `onlyTickMarks`, it stops on the marks alone. It reports a value when a drag ends
// or a key moves it, so a drag is one change.
class ValueSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ValueSlider(QWidget *parent = nullptr);

    void setRange(double min, double max);
    double minimumValue() const { return m_min; }
    double maximumValue() const { return m_max; }
    void setNumberOfTickMarks(int count, bool onlyTickMarks = false);
    int numberOfTickMarks() const { return m_ticks; }

    double doubleValue() const;
    void setDoubleValue(double value);

signals:
    void doubleValueChanged(double value);

private:
    void layoutSteps();

    double m_min = 0.0;
    double m_max = 1.0;
    int m_ticks = 0;
    bool m_onlyTicks = false;
};

// Tab reaches `button` and Space or Return press it; a click leaves the keyboard where it was
// (the document window keeps its keys).
void takesKeys(QAbstractButton *button);

class ColorWell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The well whose colour panel is open takes the panel's colour.
    bool isActive() const;
    void deactivate();
    QSize sizeHint() const override;
    // The colour's opacity belongs to another control: the panel hides it and a chosen colour
    // keeps the well's.
    void setAlphaKept(bool kept) { m_alphaKept = kept; }
    // The colour panel while it is shown, else null.
    QColorDialog *shownPanel() const;

signals:
    void colorChosen(const QColor &color);
    // F6 in the colour panel: the keyboard goes back to the document.
    void leftByKey();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();

    QColor m_color = Qt::white;
    bool m_alphaKept = false;
    QPointer<QColorDialog> m_panel;
};

} // namespace lw
