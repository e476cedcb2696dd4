#pragma once
// TextContainer: a region that text is laid into, in the role of the platform's text container.
// A plain container is a rectangle of `size()` (points, origin at its top left, y downwards)
// with `lineFragmentPadding` (5 points unless set) left empty at both ends of every line. The
// layout manager asks the container for each line's rectangle (`lineFragmentRect`); subclasses
// answer other shapes: text around other objects, along an ellipse, in linked frames. That question
// is the seam through which every kind of text flow plugs into the one layout engine.
//
// A container belongs to at most one layout manager, which shares its ownership; the manager
// pointer here is a back pointer. A container may have a text view (the editor showing it),
// not owned. Main thread only.

#include "AttributedString.h"

#include <QRectF>
#include <QSizeF>

namespace lw {

class CCLayoutManager;
class TextContainer;

// What the layout manager and the field highlighting need of an editor that shows a container.
class TextView
{
public:
    virtual ~TextView() = default;
    virtual AttributedString::Range selectedRange() const = 0;
    virtual void setSelectedRange(AttributedString::Range range) = 0;
    // The style the next typed letters take (with only a caret, what a size or font chosen
    // meanwhile left there, not the letter before).
    virtual AttributedString::Attributes typingAttributes() const { return {}; }
    // The view's look is out of date.
    virtual void setNeedsDisplay() = 0;
    // Whether the view draws the text of the containers it shows itself; when not, their
    // owners go on drawing it while they are edited.
    virtual bool drawsText() const { return true; }
    // A container started or stopped showing through this view (its owner began or ended
    // editing).
    virtual void didAttachContainer(TextContainer *) {}
    virtual void didDetachContainer(TextContainer *) {}
};

class TextContainer
{
public:
    // The platform's sweep and movement directions for line fragments.
    enum SweepDirection { SweepRight = 0, SweepLeft = 1, SweepDown = 2, SweepUp = 3 };
    enum MovementDirection { MoveNone = 0, MoveLeft = 1, MoveRight = 2, MoveDown = 3, MoveUp = 4 };

    // The platform's largest container side; callers use it for "unbounded".
    static constexpr double kHugeSide = 1.0e6;
    // How far a line may reach past the bottom and still fit (points).
    static constexpr double kFitTolerance = 1.0e-3;

    explicit TextContainer(QSizeF size = QSizeF(kHugeSide, kHugeSide));
    virtual ~TextContainer();
    TextContainer(const TextContainer &) = delete;
    TextContainer &operator=(const TextContainer &) = delete;

    QSizeF size() const { return m_size; }
    // A new size lays the text out again.
    void setSize(QSizeF size);
    double lineFragmentPadding() const { return m_padding; }
    void setLineFragmentPadding(double padding);

    CCLayoutManager *layoutManager() const { return m_layoutManager; }
    // Called by the layout manager when the container joins it (null when it leaves).
    virtual void setLayoutManager(CCLayoutManager *manager) { m_layoutManager = manager; }

    TextView *textView() const { return m_textView; }
    void setTextView(TextView *view) { m_textView = view; }

    // The container's position among its layout manager's containers; plain containers ignore
    // it, containers of linked frames keep it.
    virtual void setIndex(int index) {}

    // The rectangle of the line that wants `proposed` (x 0, y the next free height, the
    // container's width, the height the line needs): the largest part of it that lies in the
    // container, moved by `movement` until it fits. An empty rectangle when none fits; then the
    // text continues in the next container. `remaining` gets the part of the proposed sweep that
    // is still free beside the answer (empty for plain containers).
    virtual QRectF lineFragmentRect(const QRectF &proposed, SweepDirection sweep,
                                    MovementDirection movement, QRectF *remaining) const;
    // True when every line fragment is the full container width (no shape, no holes).
    virtual bool isSimpleRectangularTextContainer() const { return true; }

    // Whether the point (container coordinates) lies in the region text may occupy.
    virtual bool containsPoint(QPointF point) const;

protected:
    // Lays the text out again after a change of the region.
    void geometryChanged();

private:
    QSizeF m_size;
    double m_padding = 5.0; // the platform's default
    CCLayoutManager *m_layoutManager = nullptr;
    TextView *m_textView = nullptr;
};

} // namespace lw
