// Stroke, fill and gradients of the drawing context, checked by probing the pixels of rendered
// images (and, for one case, of a PDF rendered back by poppler).
#include "CDDDrawer.h"
#include "DrawingTestSupport.h"
#include "TestSupport.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using drawingtest::near;
using drawingtest::pixel;
using drawingtest::render;
using lw::CDDColor;
using lw::CDDDrawer;
using lw::CDDPen;

namespace {

const CDDColor kRed(1, 0, 0, 1);
const CDDColor kBlue(0, 0, 1, 1);
const CDDColor kGreen(0, 1, 0, 1);
const CDDColor kBlack(0, 0, 0, 1);

QColor mixed(double t)
{
    return QColor::fromRgbF(static_cast<float>(1 - t), 0, static_cast<float>(t));
}

struct Probe {
    int x;
    int y;
    QColor expected;
};

void expectProbes(const QImage &image, std::initializer_list<Probe> probes, int tolerance = 8)
{
    for (const Probe &p : probes) {
        const QColor got = pixel(image, p.x, p.y);
        EXPECT_TRUE(near(got, p.expected, tolerance))
            << "at " << p.x << "," << p.y << ": got " << got.name(QColor::HexArgb).toStdString()
            << ", expected " << p.expected.name(QColor::HexArgb).toStdString();
    }
}

} // namespace

TEST(DrawerFillTest, FillAndStrokeOfAFigure)
{
    const QImage filled = render(100, 100, 1, [](CDDDrawer &d) {
        d.StrokeAndFillFigure(d.PathRect(10, 10, 80, 80), 10, 10, 80, 80, 0, nullptr, nullptr,
                              &kGreen, false, false);
    });
    expectProbes(filled, {{10, 50, Qt::green}, {50, 50, Qt::green}, {8, 50, Qt::white}});

    const CDDPen pen(4, 0);
    const QImage both = render(100, 100, 1, [&](CDDDrawer &d) {
        d.StrokeAndFillFigure(d.PathRect(10, 10, 80, 80), 10, 10, 80, 80, 0, &kBlack, &pen, &kGreen,
                              false, false);
    });
    expectProbes(
        both, {{9, 50, Qt::black}, {11, 50, Qt::black}, {13, 50, Qt::green}, {7, 50, Qt::white}});
    // A pen without a stroke colour changes nothing visible.
    const QImage penOnly = render(100, 100, 1, [&](CDDDrawer &d) {
        d.StrokeAndFillFigure(d.PathRect(10, 10, 80, 80), 10, 10, 80, 80, 0, nullptr, &pen, &kGreen,
                              false, false);
    });
    expectProbes(penOnly, {{9, 50, Qt::white}, {11, 50, Qt::green}});
}

TEST(DrawerFillTest, FiguresAreMirroredFirstThenTurnedAboutTheirCentre)
{
    struct Case {
        const char *name;
        double angle;
        bool flipX;
        bool flipY;
        QPoint filled; // a corner of the triangle's base
        QPoint empty;  // a corner beside its apex
    };
    const double quarter = 3.141592653589793 / 2;
    // The triangle of direction 0 points up; turned a quarter it points right.
    const Case cases[] = {
        {"plain", 0, false, false, {8, 92}, {8, 8}},
        {"mirrored vertically", 0, false, true, {8, 8}, {8, 92}},
        {"mirrored horizontally (symmetric)", 0, true, false, {8, 92}, {8, 8}},
        {"turned a quarter", quarter, false, false, {8, 8}, {92, 8}},
        {"mirrored, then turned", quarter, false, true, {92, 8}, {8, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(100, 100, 1, [&](CDDDrawer &d) {
            d.StrokeAndFillFigure(d.PathTriangle(0, 0, 100, 100, 0, 0), 0, 0, 100, 100, c.angle,
                                  nullptr, nullptr, &kRed, c.flipX, c.flipY);
        });
        expectProbes(
            image, {{c.filled.x(), c.filled.y(), Qt::red}, {c.empty.x(), c.empty.y(), Qt::white}});
    }
}

TEST(DrawerFillTest, LinearGradientsFollowOffsetAndSolidShare)
{
    struct Case {
        const char *name;
        double angle;
        double offset;
        double width;
        std::vector<Probe> probes;
    };
    // A 100 x 40 rectangle; red first, blue second.
    const std::vector<Case> cases = {
        {"A 0, B 50, W 0: second colour in the middle",
         0,
         50,
         0,
         {{50, 0, mixed(0.5 / 20)},
          {50, 19, mixed(19.5 / 20)},
          {50, 20, mixed(19.5 / 20)},
          {50, 39, mixed(0.5 / 20)},
          {50, 10, mixed(10.5 / 20)}}},
        {"W 100: the second colour solid over 100/110 of each part",
         0,
         50,
         100,
         {{50, 5, Qt::blue}, {50, 30, Qt::blue}, {50, 37, Qt::blue}, {50, 0, mixed(0.5 / 1.818)}}},
        {"W -100: the first colour solid over the outer 100/110",
         0,
         50,
         -100,
         {{50, 10, Qt::red}, {50, 30, Qt::red}, {50, 17, Qt::red}}},
        {"B 0: all of the length is the start part",
         0,
         0,
         0,
         {{50, 0, mixed(0.5 / 40)}, {50, 39, mixed(39.5 / 40)}, {50, 20, mixed(20.5 / 40)}}},
        {"A 0.25: the axis runs along -x",
         0.25,
         0,
         0,
         {{99, 20, mixed(0.5 / 100)}, {0, 20, mixed(99.5 / 100)}, {50, 20, mixed(49.5 / 100)}}},
        {"A 0.5: the axis runs along -y",
         0.5,
         0,
         0,
         {{50, 39, mixed(0.5 / 40)}, {50, 0, mixed(39.5 / 40)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(100, 40, 1, [&](CDDDrawer &d) {
            d.StrokeAndFillGradientLinearFigure(d.PathRect(0, 0, 100, 40), 0, 0, 100, 40, 0,
                                                nullptr, nullptr, false, false, c.angle, c.offset,
                                                c.width, &kRed, &kBlue);
        });
        for (const Probe &p : c.probes) {
            expectProbes(image, {p});
        }
    }
}

TEST(DrawerFillTest, LinearGradientsDoNotExtendPastTheirBand)
{
    // The path reaches 20 points beyond the rectangle on both sides of the gradient's axis: Qt
    // would pad the colours there, the shading leaves it empty.
    const QImage image = render(140, 40, 1, [](CDDDrawer &d) {
        d.painter()->translate(20, 0);
        d.StrokeAndFillGradientLinearFigure(d.PathRect(-20, 0, 140, 40), 0, 0, 100, 40, 0, nullptr,
                                            nullptr, false, false, 0.25, 0, 0, &kRed, &kBlue);
    });
    expectProbes(image, {{10, 20, Qt::white},
                         {130, 20, Qt::white},
                         {21, 20, mixed(98.5 / 100)},
                         {118, 20, mixed(1.5 / 100)}});
    // Across the axis the path still gets its colour: only the axis is banded.
    const QImage across = render(100, 80, 1, [](CDDDrawer &d) {
        d.StrokeAndFillGradientLinearFigure(d.PathRect(0, 0, 100, 80), 0, 20, 100, 40, 0, nullptr,
                                            nullptr, false, false, 0.25, 0, 0, &kRed, &kBlue);
    });
    expectProbes(across, {{50, 5, mixed(49.5 / 100)}, {50, 75, mixed(49.5 / 100)}});
}

TEST(DrawerFillTest, GradientNeedsBothColoursButStillStrokes)
{
    const CDDPen pen(2, 0);
    const CDDColor none = CDDColor::none();
    for (const CDDColor *second : {static_cast<const CDDColor *>(nullptr), &none}) {
        const QImage image = render(50, 50, 1, [&](CDDDrawer &d) {
            d.StrokeAndFillGradientLinearFigure(d.PathRect(10, 10, 30, 30), 10, 10, 30, 30, 0,
                                                &kBlack, &pen, false, false, 0, 50, 0, &kRed,
                                                second);
            d.StrokeAndFillGradientRadialFigure(d.PathRect(10, 10, 30, 30), 10, 10, 30, 30, 0,
                                                &kBlack, &pen, false, false, 0, 0, 0.5, &kRed,
                                                second);
        });
        expectProbes(image, {{25, 25, Qt::white}, {10, 25, Qt::black}});
    }
    // Offsets far outside 0 to 100 (documents are outside input) still paint sanely.
    for (double offset : {-500.0, 1e6, std::nan("")}) {
        const QImage image = render(50, 50, 1, [&](CDDDrawer &d) {
            d.StrokeAndFillGradientLinearFigure(d.PathRect(0, 0, 50, 50), 0, 0, 50, 50, 0, nullptr,
                                                nullptr, false, false, 0, offset, 30, &kRed,
                                                &kBlue);
        });
        EXPECT_EQ(image.width(), 50);
    }
}

TEST(DrawerFillTest, RadialGradients)
{
    struct Case {
        const char *name;
        double angle;
        double offset;
        double radius;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"centred, R 0.7: the second colour at max(w, h) from the centre",
         0,
         0,
         0.7,
         {{50, 50, Qt::red}, {50, 0, mixed(49.5 / 100)}, {0, 50, mixed(49.5 / 100)}}},
        {"R 0.35: beyond the outer circle the second colour continues",
         0,
         0,
         0.35,
         {{0, 0, Qt::blue}, {50, 25, mixed(24.5 / 50)}}},
        {"B 70, A 0: the centre moves up by half of max(w, h)",
         0,
         70,
         0.7,
         {{50, 0, mixed(0.5 / 100)}, {50, 99, mixed(99.5 / 100)}}},
        {"B 70, A 0.25: the centre moves to the right",
         0.25,
         70,
         0.7,
         {{99, 50, mixed(0.5 / 100)}, {0, 50, mixed(99.5 / 100)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(100, 100, 1, [&](CDDDrawer &d) {
            d.StrokeAndFillGradientRadialFigure(d.PathRect(0, 0, 100, 100), 0, 0, 100, 100, 0,
                                                nullptr, nullptr, false, false, c.angle, c.offset,
                                                c.radius, &kRed, &kBlue);
        });
        for (const Probe &p : c.probes) {
            expectProbes(image, {p}, 10);
        }
    }
}

TEST(DrawerFillTest, GradientsInAnImageKeepTheCoverageOfWhatIsDrawn)
{
    const QImage image = render(
        100, 100, 1,
        [](CDDDrawer &d) {
            d.StrokeAndFillFigure(d.PathCircle(0, 0, 100, 100, 0), 0, 0, 100, 100, 0, nullptr,
                                  nullptr, &kGreen, false, false);
            d.FillGradientLinearFigureInImage(d.PathRect(0, 0, 100, 100), 0, 0, 100, 100, 0, false,
                                              false, 0, 0, 0, kRed, kBlue, 1);
        },
        Qt::transparent);
    expectProbes(image,
                 {{50, 2, mixed(2.5 / 100)},
                  {50, 97, mixed(97.5 / 100)},
                  {2, 2, Qt::transparent},
                  {97, 97, Qt::transparent}},
                 10);
    // Mirrored horizontally by the image flag's flipX: the axis of A 0.25 runs along +x.
    const QImage mirrored = render(
        100, 100, 1,
        [](CDDDrawer &d) {
            d.painter()->fillRect(QRectF(0, 0, 100, 100), Qt::green);
            d.FillGradientRadialFigureInImage(d.PathRect(0, 0, 100, 100), 0, 0, 100, 100, 0, true,
                                              false, 0.25, 70, 0.7, kRed, kBlue, 1);
        },
        Qt::transparent);
    expectProbes(mirrored, {{0, 50, mixed(0.5 / 100)}, {99, 50, mixed(99.5 / 100)}}, 10);
}

TEST(DrawerFillTest, SnappedRectanglesAtScaleOneAndTwo)
{
    const CDDPen pen(1, 0);
    // Scale 1: x 10.3 snaps to 10; a one-point line there covers half of pixels 9 and 10.
    const QImage one =
        render(40, 40, 1, [&](CDDDrawer &d) { d.StrokeRect(10.3, 10.3, 20, 20, &kBlack, &pen); });
    const QColor half = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    expectProbes(one,
                 {{9, 20, half},
                  {10, 20, half},
                  {8, 20, Qt::white},
                  {11, 20, Qt::white},
                  {29, 20, half},
                  {30, 20, half}},
                 12);
    // Scale 2: x snaps to 10.5 (device 21): the line fills device pixels 20 and 21 exactly,
    // and the far edge (10.5 + 20.5 = 31) pixels 61 and 62.
    const QImage two =
        render(40, 40, 2, [&](CDDDrawer &d) { d.StrokeRect(10.3, 10.3, 20, 20, &kBlack, &pen); });
    expectProbes(two, {{20, 40, Qt::black},
                       {21, 40, Qt::black},
                       {19, 40, Qt::white},
                       {22, 40, Qt::white},
                       {61, 40, Qt::black},
                       {62, 40, Qt::black},
                       {63, 40, Qt::white}});
}

TEST(DrawerFillTest, LinesSeparatorsAndBoxes)
{
    const CDDPen dashed(2, 1); // dashes of 8 and gaps of 4 points
    const QImage line = render(
        100, 20, 1, [&](CDDDrawer &d) { d.StrokeLine(0, 10, 100, 10, &kBlack, &dashed, 0); });
    expectProbes(line, {{4, 10, Qt::black},
                        {4, 9, Qt::black},
                        {10, 10, Qt::white},
                        {14, 10, Qt::black},
                        {22, 10, Qt::white}});

    const CDDPen pen(3, 0);
    const QImage separator = render(40, 40, 1, [&](CDDDrawer &d) {
        d.DrawSeparator(0, 0, 40, 40, 0, 3, &kBlack, &pen, false, false);
    });
    expectProbes(separator, {{35, 4, Qt::black},
                             {4, 35, Qt::black},
                             {20, 20, Qt::black},
                             {5, 5, Qt::white},
                             {35, 35, Qt::white}});
    const QImage turned = render(40, 40, 1, [&](CDDDrawer &d) {
        d.DrawSeparator(0, 0, 40, 40, 3.141592653589793 / 2, 0, &kBlack, &pen, false, false);
    });
    expectProbes(turned, {{20, 3, Qt::black}, {3, 20, Qt::white}});

    const QImage box = render(40, 40, 1, [](CDDDrawer &d) {
        d.DrawFilledBox(0, 0, 40, 40, 10, &kRed);
        d.DrawFilledBox(0, 0, 5, 5, 0, nullptr); // nothing without a colour
    });
    expectProbes(box,
                 {{0, 0, Qt::white}, {39, 39, Qt::white}, {20, 20, Qt::red}, {1, 20, Qt::red}});

    const QImage figure = render(40, 40, 1, [&](CDDDrawer &d) {
        d.DrawFigure(d.PathRect(10, 10, 20, 20), 10, 10, 20, 20, 0, &kBlue, nullptr, false, false);
    });
    expectProbes(figure, {{20, 20, Qt::blue}});
    const QImage vertical = render(40, 40, 2, [&](CDDDrawer &d) {
        d.StrokeVerticalLine(10.3, 30, 5, &kBlack, CDDPen(1, 5));
        d.StrokeHorizontalLine(35.2, 2, 8, &kBlack, CDDPen(1, 5));
    });
    expectProbes(vertical, {{20, 40, Qt::black},
                            {21, 40, Qt::black},
                            {19, 40, Qt::white},
                            {10, 70, Qt::black},
                            {10, 71, Qt::black}});
}

TEST(DrawerFillTest, GradientIntoPdfKeepsItsBand)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm")) ||
        !lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("gradient.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(720);
        writer.setPageSize(
            QPageSize(QSizeF(200, 100), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(10, 10);
        CDDDrawer d(&painter, false);
        d.mdScale = 10;
        // The gradient's rectangle is (50, 0, 100, 100); the path spans the whole page.
        d.StrokeAndFillGradientLinearFigure(d.PathRect(0, 0, 200, 100), 50, 0, 100, 100, 0, nullptr,
                                            nullptr, false, false, 0.25, 0, 0, &kRed, &kBlue);
    }
    const lwtest::ProcessResult info = lwtest::run(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(
        QRegularExpression(QStringLiteral("Page size:\\s+200 x 100 pts"))))
        << info.out.toStdString();

    const QString prefix = dir.filePath(QStringLiteral("page"));
    const lwtest::ProcessResult raster =
        lwtest::run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_EQ(raster.exitCode, 0) << raster.err.toStdString();
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_EQ(page.size(), QSize(200, 100));
    expectProbes(page,
                 {{20, 50, Qt::white},
                  {180, 50, Qt::white},
                  {148, 50, mixed(1.5 / 100)},
                  {52, 50, mixed(97.5 / 100)},
                  {100, 50, mixed(49.5 / 100)}},
                 12);
}

TEST(DrawerFillTest, InterpolateMixesTheTwoColours)
{
    float out[4] = {-1, -1, -1, -1};
    lw::CDDDrawer::Interpolate({}, 0.5, out);
    EXPECT_EQ(out[0], -1); // nothing written for an empty list
    lw::CDDDrawer::Interpolate({QColor::fromRgbF(1, 0, 0, 1), QColor::fromRgbF(0, 0, 1, 0.5f)},
                               0.25, out);
    EXPECT_NEAR(out[0], 0.75, 1e-4);
    EXPECT_NEAR(out[1], 0.0, 1e-4);
    EXPECT_NEAR(out[2], 0.25, 1e-4);
    EXPECT_NEAR(out[3], 0.875, 1e-4);
}
