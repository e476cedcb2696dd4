// The export options window's rules without widgets: what a stored dictionary shows, the
// defaults written before an export, the bleed step per display unit; and an image export
// cancelled while its page is drawn leaves no file.
#include "ExportOptionsForm.h"
#include "DocumentExporter.h"
#include "ExportTestSupport.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;
using Format = DocumentExporter::Format;
using Values = ExportOptionsForm::Values;

namespace {

// Names the eight fields in their declared order, so the rows below stay short. The arguments are
// positional, and a changed order in Values has to be followed here.
Values values(double bleed, bool useBleeds, bool marks, int resolution, double quality, bool lzw,
              int model, bool curves)
{
    return {bleed, useBleeds, marks, resolution, quality, lzw, model, curves};
}

// Loading takes the format as well as the dictionary, because a stored key counts only where the
// format offers that option.
TEST(ExportOptionsFormTest, LoadsStoredDictionaries)
{
    struct Case {
        const char *name;
        Format format;
        QVariantMap dictionary;
        Values expected;
    };
    // Bad values are handled in two ways. Bleed and compression are brought to the nearest limit,
    // 500 to 72 and -3 to 0. A resolution that is 0, too large or not a number falls back to 600,
    // and an unknown colour model to 0.
    const QList<Case> cases = {
        {"nothing stored", Format::TIFF, {}, values(0, false, false, 600, 7.0, false, 0, false)},
        {"resolution 0 counts as 600",
         Format::JPEG,
         {{"Resolution", 0}, {"CompressionFactor", 3.0}},
         values(0, false, false, 600, 3.0, false, 0, false)},
        {"CMYK TIFF",
         Format::TIFF,
         {{"Resolution", 300}, {"ColorModel", 1}, {"UseTIFFCompression", true}},
         values(0, false, false, 300, 7.0, true, 1, false)},
        {"colour model unknown",
         Format::JPEG,
         {{"ColorModel", 7}},
         values(0, false, false, 600, 7.0, false, 0, false)},
        {"PDF has no colour model",
         Format::PDF,
         {{"ColorModel", 1}, {"ConvertTextToCurves", true}},
         values(0, false, false, 600, 7.0, false, 0, true)},
        {"TIFF has no text outlines",
         Format::TIFF,
         {{"ConvertTextToCurves", true}},
         values(0, false, false, 600, 7.0, false, 0, false)},
        {"bleed beyond 72 and damaged numbers",
         Format::EPS,
         {{"BleedsSize", 500.0},
          {"UseBleeds", true},
          {"Resolution", "many"},
          {"CompressionFactor", -3.0}},
         values(72, true, false, 600, 0.0, false, 0, false)},
        {"resolution beyond the field",
         Format::TIFF,
         {{"Resolution", 100000}},
         values(0, false, false, 600, 7.0, false, 0, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportOptionsForm::load(c.format, c.dictionary), c.expected);
    }
}

// Seeding works on whole dictionaries. One that exists is left exactly as it is, even if it holds
// a single key, and the missing general one is written with its defaults.
TEST(ExportOptionsFormTest, SeedsMissingDefaultsOnly)
{
    QTemporaryDir folder;
    // The defaults live in a file in the temporary folder, so the test neither reads nor changes
    // the user's own settings.
    UserDefaults defaults(folder.filePath(QStringLiteral("Defaults.plist")));
    PropertyList mine = PropertyList::dictionary();
    mine.insert(QStringLiteral("Resolution"), PropertyList::integer(300));
    defaults.setObject(QStringLiteral("FTExportJPEGOptions"), mine);
    ExportOptionsForm::seedDefaults(defaults);
    // Comparing the whole dictionary also shows that no default keys were merged into it.
    EXPECT_EQ(defaults.dictionary(QStringLiteral("FTExportJPEGOptions")), mine);
    const QVariantMap general =
        defaults.dictionary(QStringLiteral("FTExportOptions")).toVariant().toMap();
    EXPECT_EQ(general.value("BleedsSize").toDouble(), 9.0);
    EXPECT_EQ(general.value("UseBleeds").toBool(), true);
    EXPECT_EQ(general.value("PrintCutMarks").toBool(), false);
    EXPECT_EQ(general.value("Resolution").toInt(), 600);
    // Compression is not part of the general defaults, and the TIFF options are not seeded at all.
    EXPECT_FALSE(general.contains("CompressionFactor"));
    EXPECT_TRUE(defaults.dictionary(QStringLiteral("FTExportTIFFOptions")).isNull());
}

// One step is a millimetre for both metric units, 72 / 25.4 or about 2.83 points, an eighth of an
// inch or 9 points for inches, and one point for both point units.
TEST(ExportOptionsFormTest, BleedStepFollowsTheDisplayUnit)
{
    struct Case {
        cardUnits units;
        double points;
    };
    for (const Case &c : {Case{cardUnitsMillimeters, 72.0 / 25.4}, Case{cardUnitsInches, 9.0},
                          Case{cardUnitsPoints, 1.0}, Case{cardUnitsCentimeters, 72.0 / 25.4},
                          Case{cardUnitsPointsWithoutName, 1.0}}) {
        EXPECT_NEAR(ExportOptionsForm::bleedIncrement(c.units), c.points, 1e-9) << c.units;
    }
}

// A cancel heard after the page was drawn (the second question) still writes nothing.
TEST(ExportOptionsFormTest, ImageExportCancelledAfterDrawingLeavesNoFile)
{
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir folder;
    for (const Format format : {Format::TIFF, Format::JPEG, Format::EPS}) {
        // The same path serves all three formats, so each export has to leave the folder empty for
        // the next one's check to mean anything.
        const QString path = folder.filePath(QStringLiteral("out"));
        int asked = 0;
        QString error;
        const bool done =
            DocumentExporter::exportToFile(*document, format, {}, 0, false, {}, path, &error,
                                           [&asked](int current, int low, int high) {
                                               EXPECT_EQ(current, 1);
                                               EXPECT_EQ(low, 1);
                                               EXPECT_EQ(high, 1);
                                               // Returning true lets the export go on and false
                                               // cancels it. The first call gives 1 < 2 and
                                               // continues, the second gives 2 < 2 and stops.
                                               return ++asked < 2;
                                           });
        EXPECT_FALSE(done);
        // Exactly two questions: fewer would mean that no cancel was heard after drawing, more
        // that the export went on after it.
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(error, QStringLiteral("The export was cancelled."));
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
