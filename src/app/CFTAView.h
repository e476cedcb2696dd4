#pragma once
// CFTAView: the application's core view. It edits like CFTCoreView and differs in two things:
// its own snap targets are the lines 9 points inside the edges of the side on show (and its
// fold lines), offered only on pieces of size group 7 and up, and it can show the postal guide
// areas of envelopes and postcards (where the recipient and sender addresses belong).
// Guidelines are drawn in the colours of the settings. Units: points. Main thread only.

#include "CFTCoreView.h"

#include <QRectF>

#include <vector>

namespace lw {

class CFTAView : public CFTCoreView
{
public:
    // One postal guide area: a framed (recipient) or edge-marked (sender) rectangle.
    struct GuideArea {
        QRectF rect;
        bool frame = false;
        bool caption = false;
        friend bool operator==(const GuideArea &, const GuideArea &) = default;
    };

    explicit CFTAView(CFTCoreViewHost *host);
    ~CFTAView() override;

    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    QList<float> getXSnapArrayTo() const override;
    QList<float> getYSnapArrayTo() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    // The guide areas while they are shown; nothing otherwise.
    void DrawPostalGuidelines() const override;
    QColor layoutGuidelineColor(bool locked) const override;

    bool isShowGuidelineAreas() const { return m_bShowGuidelineAreas; }
    void setShowGuidelineAreas(bool show) { m_bShowGuidelineAreas = show; }
    // The window's toggle.
    void showGuidelineAreas() { m_bShowGuidelineAreas = !m_bShowGuidelineAreas; }

    // The areas of the side on show, in drawing order, each value rounded to single precision.
    std::vector<GuideArea> postalGuideAreas() const;

private:
    // The size group of the side on show.
    int sizeGroup() const;
    // 9 and extent - 9, then the matching fold lines; none below size group 7.
    QList<float> snapTargets(bool xAxis) const;

    bool m_bShowGuidelineAreas = false;
};

} // namespace lw
