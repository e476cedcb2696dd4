#pragma once
// Mouse gestures as a user makes them. QTest::mouseDClick sends the double-click event alone and
// leaves its button down (QApplication::mouseButtons() keeps it until a release): moves after it
// read as drags and the autosave waits for the drag to end. A double click ends with its release,
// at once: a press soon after still makes the third click of a triple click.

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace lwtest {

inline void doubleClick(QWidget *widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                        QPoint at)
{
    QTest::mouseDClick(widget, button, modifiers, at);
    QTest::mouseRelease(widget, button, modifiers, at);
    // QTest moves its clock on by the double-click interval after every release so that clicks
    // never pair by chance; this release belongs to the double click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
}

} // namespace lwtest
