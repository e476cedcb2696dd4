#pragma once
// Fixtures of the core-view tests: a host with a plain core document (one page of 600 by 400
// points shown unturned), filled rectangles to click on, and a scripted mouse: a table of
// events run against the view, each answer kept.

#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTCoreViewHost.h"
#include "CFTFilledBasicShape.h"
#include "NotificationQueue.h"
#include "UserDefaults.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace lwtest {

class CoreViewHost : public lw::CFTCoreViewHost
{
public:
    CoreViewHost()
    {
        // Objects offer their edges, not their centres (other tests change these settings).
        lw::UserDefaults::shared().setBoolean(QStringLiteral("FTEdgeComponentsSnapping"), true);
        lw::UserDefaults::shared().setBoolean(QStringLiteral("FTCenterComponentsSnapping"), false);
        doc.SetLabelSizeX(600.0);
        doc.SetLabelSizeY(400.0);
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
    }

    lw::CFTCoreDoc *ftDocument() const override { return const_cast<lw::CFTCoreDoc *>(&doc); }
    bool isShowLayoutElements() const override { return showLayoutElements; }
    void setShowLayoutElements(bool on) override { showLayoutElements = on; }
    bool showForegroundObjects() const override { return showForeground; }
    void setNeedsDisplay() override { ++redraws; }
    void invalidateObject(lw::CFTComponent *c) override { invalidated.push_back(c); }

    lw::CFTCoreDoc doc;
    bool showLayoutElements = false;
    bool showForeground = false;
    int redraws = 0;
    std::vector<lw::CFTComponent *> invalidated;
};

// A filled rectangle on page 0's foreground (or background), owned by the document.
inline lw::CFTFilledBasicShape *addBox(lw::CFTCoreDoc &doc, double x, double y, double w, double h,
                                       bool background = false)
{
    auto *box = new lw::CFTFilledBasicShape(x, y, w, h, nullptr);
    box->setType(1);
    box->SetFilled(true);
    doc.AddObject(box, 0, background, false);
    return box;
}

enum class Mouse { Down, Drag, Up, RightDown };

struct MouseEvent {
    Mouse kind;
    double x;
    double y;
    int flags = 0;
};

// Runs the events in order against the view as the canvas does (emptying the touched list
// before each press and after each drag step); answers each event's answer bits.
inline std::vector<int> runEvents(lw::CFTCoreView &view, const std::vector<MouseEvent> &events)
{
    std::vector<int> answers;
    for (const MouseEvent &e : events) {
        switch (e.kind) {
        case Mouse::Down:
            view.clearInvalObjects();
            answers.push_back(view.MouseLDown(e.x, e.y, e.flags));
            break;
        case Mouse::Drag:
            answers.push_back(view.MouseMove(e.x, e.y, e.flags));
            view.clearInvalObjects();
            break;
        case Mouse::Up:
            answers.push_back(view.MouseUp(e.x, e.y, e.flags));
            break;
        case Mouse::RightDown:
            view.clearInvalObjects();
            answers.push_back(view.MouseRDown(e.x, e.y, e.flags));
            break;
        }
    }
    return answers;
}

// Bounds of an object as a rectangle, for comparisons.
inline QRectF boundsOf(const lw::CFTComponent *c)
{
    return QRectF(c->GetOriginX(), c->GetOriginY(), c->GetSizeX(), c->GetSizeY());
}

// A view at scale 1 on a fresh host.
class CoreViewFixture : public ::testing::Test
{
protected:
    CoreViewFixture() : view(&host) { view.setScale(1.0); }

    CoreViewHost host;
    lw::CFTCoreView view;
};

constexpr int kShift = lw::CFTCoreView::kShiftKeyMask;
constexpr int kCommand = lw::CFTCoreView::kCommandKeyMask;

} // namespace lwtest
