/*
 * Translates between the options dictionary stored for an export format and the typed values the
 * window's controls show. Reading is forgiving: load() replaces missing, non-numeric and
 * non-finite numbers and brings the rest into range, so its result can be shown directly. Writing
 * is strict: store() builds a complete dictionary and puts fixed values where the format lacks the
 * control. The has...() predicates decide which controls a format owns, and both directions
 * consult them. seedDefaults() has to run before storedOptions() and load() for a fresh user to
 * see the seeded JPEG values instead of load()'s own fallbacks.
 */
#include "ExportOptionsForm.h"

#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

const QString kBleedsSize = QStringLiteral("BleedsSize");
const QString kPrintCutMarks = QStringLiteral("PrintCutMarks");
const QString kUseBleeds = QStringLiteral("UseBleeds");
const QString kResolution = QStringLiteral("Resolution");
const QString kCompressionFactor = QStringLiteral("CompressionFactor");
const QString kUseTIFFCompression = QStringLiteral("UseTIFFCompression");
const QString kColorModel = QStringLiteral("ColorModel");
const QString kPDFFilterName = QStringLiteral("PDFFilterName");
const QString kPDFFilterPath = QStringLiteral("PDFFilterPath");
const QString kConvertTextToCurves = QStringLiteral("ConvertTextToCurves");

// The fallback in load() and store() alike, for a resolution that is missing or out of range.
constexpr int kDefaultResolutionExportOptionsForm = 600;
constexpr double kDefaultCompressionFactor = 7.0;

// Text that reads as a number counts too, since QVariant converts it. The finite test is separate
// because "nan" and "inf" also convert successfully, and std::clamp would let a NaN through.
double finiteNumber(const QVariant &value, double fallback, bool *present = nullptr)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    const bool valid = value.isValid() && ok && std::isfinite(number);
    if (present) {
        *present = valid;
    }
    return valid ? number : fallback;
}

} // namespace

QList<ExportOptionsForm::Format> ExportOptionsForm::formats()
{
    return {Format::PDF, Format::EPS, Format::JPEG, Format::TIFF};
}

QString ExportOptionsForm::title(Format format)
{
    switch (format) {
    case Format::PDF:
        return QStringLiteral("PDF");
    case Format::EPS:
        return QStringLiteral("EPS");
    case Format::JPEG:
        return QStringLiteral("JPEG");
    case Format::TIFF:
        return QStringLiteral("TIFF");
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so a
    // compiler can warn when a new format is not handled here.
    return {};
}

QString ExportOptionsForm::extension(Format format)
{
    switch (format) {
    case Format::PDF:
        return QStringLiteral("pdf");
    case Format::EPS:
        return QStringLiteral("eps");
    case Format::JPEG:
        return QStringLiteral("jpg");
    case Format::TIFF:
        return QStringLiteral("tiff");
    }
    return {};
}

int ExportOptionsForm::indexOf(Format format)
{
    // Gives -1 for a format that formats() does not list, so a new format has to be added there as
    // well.
    return int(formats().indexOf(format));
}

ExportOptionsForm::Format ExportOptionsForm::formatAt(int index)
{
    const QList<Format> list = formats();
    return index >= 0 && index < list.size() ? list.at(index) : Format::PDF;
}

QList<ExportOptionsForm::Section> ExportOptionsForm::sections(Format format)
{
    Section own = Section::Pdf;
    switch (format) {
    case Format::PDF:
        own = Section::Pdf;
        break;
    case Format::TIFF:
        own = Section::Tiff;
        break;
    case Format::JPEG:
        own = Section::Jpeg;
        break;
    case Format::EPS:
        own = Section::Eps;
        break;
    }
    // One section of the format's own sits between the two shared ones: TIFF gives Bottom, Tiff,
    // Top.
    return {Section::Bottom, own, Section::Top};
}

bool ExportOptionsForm::hasResolution(Format format)
{
    return format != Format::PDF;
}

bool ExportOptionsForm::hasQuality(Format format)
{
    return format == Format::JPEG;
}

bool ExportOptionsForm::hasColorModel(Format format)
{
    return format == Format::JPEG || format == Format::TIFF;
}

bool ExportOptionsForm::hasCompression(Format format)
{
    return format == Format::TIFF;
}

bool ExportOptionsForm::hasTextToCurves(Format format)
{
    return format == Format::PDF || format == Format::EPS;
}

ExportOptionsForm::Values ExportOptionsForm::load(Format format, const QVariantMap &dictionary)
{
    // Fields that are skipped below because the format has no such control keep the defaults of
    // Values, whatever the dictionary holds for them.
    Values values;
    values.bleedsSize =
        std::clamp(finiteNumber(dictionary.value(kBleedsSize), 0.0), 0.0, kMaximumBleed);
    values.useBleeds = dictionary.value(kUseBleeds).toBool();
    values.printCutMarks = dictionary.value(kPrintCutMarks).toBool();
    values.useTIFFCompression = dictionary.value(kUseTIFFCompression).toBool();
    if (hasColorModel(format)) {
        // Only exactly 1 selects CMYK; 2 or 0.5 falls back to RGB.
        values.colorModel = finiteNumber(dictionary.value(kColorModel), 0.0) == 1.0 ? 1 : 0;
    }
    if (hasTextToCurves(format)) {
        values.convertTextToCurves = dictionary.value(kConvertTextToCurves).toBool();
    }
    const double resolution = finiteNumber(dictionary.value(kResolution), 0.0);
    // The range is tested on the double, before the cast, because converting a huge double to int
    // is undefined. A value out of range is replaced, not clamped: 5000 and 0.5 both become 600,
    // while 150.7 is cut to 150.
    values.resolution = resolution >= kMinimumResolution && resolution <= kMaximumResolution
                            ? int(resolution)
                            : kDefaultResolutionExportOptionsForm;
    // A stored 0 is a valid quality and stays 0; only a missing or unusable number becomes 7.0. A
    // stored 12 is clamped to 10.
    values.compressionFactor =
        std::clamp(finiteNumber(dictionary.value(kCompressionFactor), kDefaultCompressionFactor),
                   0.0, kMaximumCompressionFactor);
    return values;
}

QVariantMap ExportOptionsForm::store(Format format, const Values &values)
{
    // Starts empty instead of from the stored dictionary, so keys not written below are dropped
    // when the options are stored.
    QVariantMap dictionary;
    dictionary.insert(kBleedsSize, std::clamp(values.bleedsSize, 0.0, kMaximumBleed));
    dictionary.insert(kPrintCutMarks, values.printCutMarks);
    dictionary.insert(kUseBleeds, values.useBleeds);
    const bool resolutionShown = hasResolution(format) && values.resolution >= kMinimumResolution &&
                                 values.resolution <= kMaximumResolution;
    // A resolution out of range is written as 600 here too, so load() reads back the same number
    // it would have fallen back to.
    dictionary.insert(kResolution, resolutionShown ? values.resolution : kDefaultResolutionExportOptionsForm);
    dictionary.insert(kCompressionFactor,
                      hasQuality(format)
                          ? std::clamp(values.compressionFactor, 0.0, kMaximumCompressionFactor)
                          : 0.0);
    dictionary.insert(kUseTIFFCompression, values.useTIFFCompression);
    dictionary.insert(kColorModel, hasColorModel(format) && values.colorModel == 1 ? 1 : 0);
    dictionary.insert(kPDFFilterName, Strings::cc(QStringLiteral("None")));
    dictionary.insert(kPDFFilterPath, QString());
    dictionary.insert(kConvertTextToCurves, hasTextToCurves(format) && values.convertTextToCurves);
    return dictionary;
}

QVariantMap ExportOptionsForm::storedOptions(UserDefaults &defaults, Format format)
{
    return defaults.dictionary(DocumentExporter::optionsKey(format)).toVariant().toMap();
}

void ExportOptionsForm::storeOptions(UserDefaults &defaults, Format format, const Values &values)
{
    defaults.setObject(DocumentExporter::optionsKey(format),
                       PropertyList::fromVariant(store(format, values)));
    defaults.save();
}

void ExportOptionsForm::seedDefaults(UserDefaults &defaults)
{
    const auto seed = [&defaults](const QString &key, const QVariantMap &values) {
        // The test is for the whole dictionary. One that exists is left as it is even when keys
        // are missing from it, and load() fills those in.
        if (defaults.dictionary(key).isNull()) {
            defaults.setObject(key, PropertyList::fromVariant(values));
        }
    };
    seed(QStringLiteral("FTExportOptions"),
         {{kBleedsSize, 9.0}, {kPrintCutMarks, false}, {kUseBleeds, true}, {kResolution, 600}});
    // The resolution of 150 differs from load()'s fallback of 600, so a JPEG dictionary that was
    // never seeded would show 600.
    seed(DocumentExporter::optionsKey(Format::JPEG), {{kBleedsSize, 9.0},
                                                      {kPrintCutMarks, false},
                                                      {kUseBleeds, false},
                                                      {kResolution, 150},
                                                      {kCompressionFactor, 7.0}});
    defaults.save();
}

double ExportOptionsForm::bleedIncrement(cardUnits units)
{
    // There are 72 points to the inch. One millimetre is 72 / 25.4, about 2.83 points, an eighth
    // of an inch is 9 points, and 0.1 cm gives the same step as one millimetre.
    switch (units) {
    case cardUnitsMillimeters:
        return 72.0 / 25.4;
    case cardUnitsInches:
        return 72.0 / 8.0;
    case cardUnitsPoints:
        return 1.0;
    case cardUnitsCentimeters:
        return 0.1 * 72.0 / 2.54;
    case cardUnitsPointsWithoutName:
        break;
    }
    return 1.0;
}

} // namespace lw
