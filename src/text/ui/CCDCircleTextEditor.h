#pragma once
// CCDCircleTextEditor: a small window that edits the text of a circular text object in a plain,
// zoomable text view instead of on its circle, with alignment choices, a text-colour well and
// buttons that make the font one point larger or smaller. Every change reaches the object at
// once as one undo step of the document (the canvas redraws); undo brings the view along.
// The window follows the selection of its canvas: another circular text takes its place, any
// other selection closes it, and so does another window coming forward (the colour dialog
// excepted). Closing ends the object's text editing; the editor stays and opens again.
//
// CCDCircleTextScrollView holds the text view and applies the zoom (1.0 = 100 %): the view's
// font is scaled and its text wraps at the visible width, one column as tall as the text.
//
// The object and the canvas are not owned; the editor forgets them when they go. A child
// window of the document window. Main thread only.

#include "FTTextAlignment.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QColorDialog;
class QPlainTextEdit;
class QSlider;
class QToolButton;
class QWindow;

namespace lw {

class AttributedString;
class CCDocView;
class CFTCircleText;

class CCDCircleTextScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit CCDCircleTextScrollView(QWidget *parent = nullptr);

    // The view it holds and sizes (a child of the scroll view from then on).
    void setTextView(QPlainTextEdit *view);
    QPlainTextEdit *textView() const { return m_textView; }
    void setTextViewZoomValue(double zoom);
    double textViewZoomValue() const { return m_zoomValue; }
    // The point size the text view shows for a font of `pointSize` at the zoom.
    double zoomedPointSize(double pointSize) const { return pointSize * m_zoomValue; }
    // Lays the text view out again (after a zoom or a new text).
    void tile();
    // The font the text view shows at 100 %.
    void setBaseFont(const QFont &font);

private:
    QPlainTextEdit *m_textView = nullptr; // a child of the scroll view
    double m_zoomValue = 1.0;
    double m_basePointSize = 12.0;
};

class CCDCircleTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CCDCircleTextEditor(QWidget *parent = nullptr);
    ~CCDCircleTextEditor() override;

    // Opens the window on the object of the canvas and follows the canvas's selection.
    // Answers -1.
    int runSheetForComponent(CFTCircleText *component, CCDocView *canvas);
    // Shows the object's text in the view.
    void setNewTextComponent(CFTCircleText *component);
    CFTCircleText *component() const { return m_component; }

    QPlainTextEdit *textView() const { return m_textView; }
    CCDCircleTextScrollView *scrollView() const { return m_scrollView; }
    QSlider *zoomSlider() const { return m_zoom; }
    QToolButton *alignmentButton(textAlignment alignment) const;
    QToolButton *colorWell() const { return m_textColorColorWell; }
    QToolButton *incSizeButton() const { return m_textIncSizeButton; }
    QToolButton *decSizeButton() const { return m_textDecSizeButton; }

    // The slider's value as a factor (1.0 = 100 %), 0.01 when the slider stands at 0.
    double zoomValue() const;
    // One step of 1.5 up or down, kept inside the slider's range.
    void zoomIn();
    void zoomOut();
    // Applies a factor (0 counts as 0.01) to the scroll view.
    void setZoom(double zoom);

    // Undoable edits of the object; the view follows.
    void setTextAlignment(textAlignment alignment);
    void setTextColor(const QColor &color);
    void changeFontSize(double change);

    // Ends following the canvas and the object's editing (the window's close does this too).
    void closePanel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void textDidChange();
    void selectionChanged();
    void documentChanged(QWindow *window);
    // Reloads the view from the object, keeping the selected range.
    void reloadText();
    void updateControls();
    // Gives the object the text and alignment, registering the way back as an undo step.
    void applyState(CFTCircleText *object, const AttributedString &text, int alignment,
                    const QString &actionName);
    void removeSpecificNotifications();

    QPlainTextEdit *m_textView = nullptr;
    QSlider *m_zoom = nullptr;
    QButtonGroup *m_textAlignmentMatrix = nullptr;
    QToolButton *m_textColorColorWell = nullptr;
    QToolButton *m_textIncSizeButton = nullptr;
    QToolButton *m_textDecSizeButton = nullptr;
    CCDCircleTextScrollView *m_scrollView = nullptr;
    QColorDialog *m_colorPanel = nullptr;
    CFTCircleText *m_component = nullptr;
    QPointer<CCDocView> m_inView;
    QList<QMetaObject::Connection> m_observations;
    bool m_applying = false;
    bool m_placed = false; // put beside the document window on its first opening
};

} // namespace lw
