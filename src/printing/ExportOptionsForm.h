#pragma once
// ExportOptionsForm: the export options window's rules without widgets: which parts of the
// window a format shows, what the controls show for a format's stored options dictionary, the
// dictionary the window stores (always the same ten keys), and the defaults written before an
// export. The dictionaries live in the user defaults under DocumentExporter::optionsKey().
// Main thread only (the user defaults are).

#include "DocumentExporter.h"
#include "MeasurementUnits.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace lw {

class UserDefaults;

class ExportOptionsForm
{
public:
    using Format = DocumentExporter::Format;

    // Parts of the options window, listed from the bottom of the window upwards.
    enum class Section { Bottom, Pdf, Tiff, Jpeg, Eps, Top };

    static constexpr double kMaximumBleed = 72.0; // points
    static constexpr int kMinimumResolution = 1;
    static constexpr int kMaximumResolution = 4800;
    static constexpr double kMaximumCompressionFactor = 10.0;

    // What the window's controls hold.
    struct Values {
        double bleedsSize = 0.0; // points
        bool useBleeds = false;
        bool printCutMarks = false;
        int resolution = 600;           // the format's resolution field (TIFF, JPEG, EPS)
        double compressionFactor = 7.0; // the JPEG quality slider, 0-10
        bool useTIFFCompression = false;
        int colorModel = 0;               // the format's colour-model pop-up: 0 RGB, 1 CMYK
        bool convertTextToCurves = false; // the PDF or EPS check box
        friend bool operator==(const Values &, const Values &) = default;
    };

    // The formats of the format pop-up, in order, with their titles and file extensions.
    static QList<Format> formats();
    static QString title(Format format);
    static QString extension(Format format);
    // The format pop-up's index of a format, and back (index out of range: PDF).
    static int indexOf(Format format);
    static Format formatAt(int index);

    // The window's parts for a format, bottom first.
    static QList<Section> sections(Format format);
    // Whether the format has a resolution field, a quality slider, a colour-model pop-up,
    // the LZW box, the text-to-curves box.
    static bool hasResolution(Format format);
    static bool hasQuality(Format format);
    static bool hasColorModel(Format format);
    static bool hasCompression(Format format);
    static bool hasTextToCurves(Format format);

    // The controls' values for a stored dictionary: resolution 600 when 0 or missing, quality
    // 7.0 when missing, the bleed kept within 0 to 72 points, an unknown colour model as RGB.
    static Values load(Format format, const QVariantMap &dictionary);
    // The ten keys the window stores for a format: "Resolution" 600 and "CompressionFactor" 0
    // for a format without those controls, "ColorModel" 0 and "ConvertTextToCurves" NO where
    // the format has no such control, no PDF workflow ("PDFFilterPath" empty).
    static QVariantMap store(Format format, const Values &values);

    // The stored dictionary of a format (empty when missing), and storing one.
    static QVariantMap storedOptions(UserDefaults &defaults, Format format);
    static void storeOptions(UserDefaults &defaults, Format format, const Values &values);
    // Writes the general and the JPEG defaults where they are missing (before every export).
    static void seedDefaults(UserDefaults &defaults);

    // The bleed stepper's step in points for a display unit: 1 mm, 1/8 inch, 1 point, 0.1 cm;
    // 1.0 for the unit without a name.
    static double bleedIncrement(cardUnits units);
};

} // namespace lw
