/*
 * Converts layouts to property-list dictionaries and back. A layout holds its lengths in points, a
 * dictionary in millimetres or inches as its "Units" entry says, so both directions first settle
 * one factor and then run every length through it. fromLayout leaves out most empty or zero
 * values, and toLayout leaves a field of the new layout alone when its key is missing, so the two
 * rely on the same defaults. toLayout also accepts older forms of the fold lines and, for custom
 * layouts, older key names.
 */
#include "LayoutDictionary.h"

#include "CATemplateFormat.h"
#include "LayoutValues.h"

namespace lw {

namespace {

// Points to the stored unit and back, in single precision as the stored files expect.
constexpr float kMillimetresPerPoint = 0.35277778f;
// The factors for writing and reading must stay inverse to each other: 72 points are stored as 1
// inch and read back as 72. Changing one alone would resize layouts with each save and load.
constexpr float kInchesPerPoint = 0.013888889f;
constexpr float kPointsPerMillimetreLayoutDictionary = 2.8346457f;
constexpr float kPointsPerInch = 72.0f;
constexpr float kMillimetresPerInch = 25.4f;

const QString kMillimeters = QStringLiteral("Millimeters");
const QString kInches = QStringLiteral("Inches");

// Multiplies in double and rounds to single precision once, at the end: 72 points in millimetres
// are stored as about 25.4.
PropertyList storedLength(float points, float factor)
{
    return PropertyList::real(toFloat(double(points) * double(factor)));
}

// The stored number is cut to single precision before it is scaled, mirroring storedLength, so
// 25.4 millimetres come back as about 72 points.
float readLength(const PropertyList &v, float factor)
{
    return toFloat(double(toFloat(plistNumber(v))) * double(factor));
}

// Only a null string is left out; an empty one is written, so the two stay distinct in the
// dictionary.
void insertString(PropertyList &d, const QString &key, const QString &value)
{
    if (!value.isNull()) {
        d.insert(key, PropertyList::string(value));
    }
}

// A missing key makes toLayout skip the setter, so leaving out zero relies on a new
// CATemplateFormat starting with zero in that field. Negative lengths are written.
void insertNonZero(PropertyList &d, const QString &key, float points, float factor)
{
    if (points != 0.0f) {
        d.insert(key, storedLength(points, factor));
    }
}

// The older fold-line form of an inch layout holds inches; its conversion expects millimetres.
// Position markers (-1, -2) and fractions ("Size Type" 1) are no lengths and stay as they are.
PropertyList oldFoldLinesInMillimetres(const PropertyList &entries)
{
    PropertyList out = PropertyList::array();
    for (PropertyList entry : entries.items()) {
        // Entries that are not dictionaries pass through unchanged, which keeps the count and
        // order of the list.
        if (entry.isDictionary()) {
            const bool fraction =
                qint64(plistNumber(entry.value(QStringLiteral("Size Type")))) == 1;
            const float position = toFloat(plistNumber(entry.value(QStringLiteral("Position"))));
            // A real length of 2 inches becomes 50.8; a fraction keeps its number, since scaling
            // would change the share it stands for.
            if (!fraction && entry.contains(QStringLiteral("Size"))) {
                entry.insert(QStringLiteral("Size"),
                             PropertyList::real(double(kMillimetresPerInch) *
                                                plistNumber(entry.value(QStringLiteral("Size")))));
            }
            // Position is judged apart from "Size Type", so it is converted even when the size is
            // a fraction: 3.5 becomes 88.9. Comparing floats exactly works here because -1 and -2
            // have exact float values.
            if (position != -1.0f && position != -2.0f &&
                entry.contains(QStringLiteral("Position"))) {
                entry.insert(QStringLiteral("Position"),
                             PropertyList::real(double(kMillimetresPerInch) * double(position)));
            }
        }
        out.append(entry);
    }
    return out;
}

} // namespace

// Writes the current form of the dictionary only: fold lines by their end points, sizes under
// "Width" and "Height". Units 0 means millimetres and every other value is written as inches.
PropertyList LayoutDictionary::fromLayout(const CATemplateFormat &layout)
{
    const bool millimetres = layout.Units() == 0;
    const float f = millimetres ? kMillimetresPerPoint : kInchesPerPoint;
    PropertyList d = PropertyList::dictionary();
    insertString(d, QStringLiteral("ID"), layout.ID());
    insertString(d, QStringLiteral("Description"), layout.Description());
    insertString(d, QStringLiteral("Category"), layout.Category());
    insertString(d, QStringLiteral("PageSize"), layout.PageSize());
    // Must always be written. Without it toLayout takes the numbers for inches, and a width of
    // 25.4 millimetres would come back as 1828.8 points instead of 72.
    d.insert(QStringLiteral("Units"), PropertyList::string(millimetres ? kMillimeters : kInches));
    if (!layout.BackgroundFile().isEmpty()) {
        d.insert(QStringLiteral("BackgroundFile"), PropertyList::string(layout.BackgroundFile()));
    }
    insertNonZero(d, QStringLiteral("PageWidth"), layout.PageWidth(), f);
    insertNonZero(d, QStringLiteral("PageHeight"), layout.PageHeight(), f);
    // An angle, not a length, so it is stored without the unit factor.
    if (layout.PrintRotation() != 0.0f) {
        d.insert(QStringLiteral("PrintRotation"), PropertyList::real(layout.PrintRotation()));
    }
    insertNonZero(d, QStringLiteral("TopMargin"), layout.getTopMargin(), f);
    insertNonZero(d, QStringLiteral("LeftMargin"), layout.getLeftMargin(), f);
    // Width, height, columns and rows are written even when 0, unlike the margins and gaps.
    d.insert(QStringLiteral("Width"), storedLength(layout.getWidth(), f));
    d.insert(QStringLiteral("Height"), storedLength(layout.getHeight(), f));
    insertNonZero(d, QStringLiteral("CornerRadius"), layout.getCornerRadius(), f);
    d.insert(QStringLiteral("Columns"), PropertyList::integer(layout.getColumns()));
    d.insert(QStringLiteral("Rows"), PropertyList::integer(layout.getRows()));
    insertNonZero(d, QStringLiteral("HSpace"), layout.getHSpace(), f);
    insertNonZero(d, QStringLiteral("VSpace"), layout.getVSpace(), f);
    d.insert(QStringLiteral("IsHorizontal"), PropertyList::boolean(layout.isHorizontal()));
    d.insert(QStringLiteral("IsEllipse"), PropertyList::boolean(layout.isEllipse()));
    // Stored as the text "YES", not as a boolean, because toLayout compares it with that text; a
    // boolean would be read as no window.
    if (layout.hasWindow()) {
        d.insert(QStringLiteral("HasWindow"), PropertyList::string(QStringLiteral("YES")));
    }
    insertNonZero(d, QStringLiteral("WinWidth"), layout.getWinWidth(), f);
    insertNonZero(d, QStringLiteral("WinHeight"), layout.getWinHeight(), f);
    insertNonZero(d, QStringLiteral("WinBottomOffset"), layout.getWinBottomOffset(), f);
    insertNonZero(d, QStringLiteral("WinLeftOffset"), layout.getWinLeftOffset(), f);

    const FoldLineList folds = layout.getFoldLines();
    if (!folds.empty()) {
        PropertyList list = PropertyList::array();
        for (const _foldLine &line : folds) {
            PropertyList entry = PropertyList::dictionary();
            // toLayout recognises this form by "X1" in the first entry, so the key has to be there
            // even for a coordinate of 0.
            entry.insert(QStringLiteral("X1"), storedLength(toFloat(line.x1), f));
            entry.insert(QStringLiteral("Y1"), storedLength(toFloat(line.y1), f));
            entry.insert(QStringLiteral("X2"), storedLength(toFloat(line.x2), f));
            entry.insert(QStringLiteral("Y2"), storedLength(toFloat(line.y2), f));
            list.append(entry);
        }
        d.insert(QStringLiteral("FoldLines"), list);
    }
    // The list of models may be absent altogether, so the pointer is tested before the content.
    if (const QStringList *models = layout.modelsArray(); models && !models->isEmpty()) {
        PropertyList list = PropertyList::array();
        for (const QString &m : *models) {
            list.append(PropertyList::string(m));
        }
        d.insert(QStringLiteral("Models"), list);
    }
    return d;
}

// Builds a new layout and fills in what the dictionary holds. With custom set it also reads
// "Type", "ItemWidth", "ItemHeight" and "Models"; otherwise these keys are ignored. The order
// matters in places: the unit comes before every length, and width and height come before the fold
// lines.
std::shared_ptr<CATemplateFormat> LayoutDictionary::toLayout(const PropertyList &d, bool custom)
{
    auto layout = std::make_shared<CATemplateFormat>();
    layout->addLabel(std::make_unique<CALabelFormat>());

    // Without "Units" the unit stays millimetres but the numbers are inches: the oldest files
    // were written that way, and their lengths must keep their size.
    float f = kPointsPerInch;
    if (d.contains(QStringLiteral("Units"))) {
        // The match is exact: any text other than "Millimeters" is read as inches.
        const bool millimetres = d.value(QStringLiteral("Units")).toString() == kMillimeters;
        layout->setUnits(millimetres ? 0 : 1);
        f = millimetres ? kPointsPerMillimetreLayoutDictionary : kPointsPerInch;
    }
    // Answers a value only when the entry really is a string. A number stored under "ID", for
    // example, is passed over and the field keeps its default.
    const auto string = [&](const QString &key) -> std::optional<QString> {
        const PropertyList v = d.value(key);
        if (v.type() != PropertyList::Type::String) {
            return std::nullopt;
        }
        return v.toString();
    };
    // Reads f by reference, so it may be used only after the unit has been settled above.
    const auto length = [&](const QString &key, void (CATemplateFormat::*set)(float)) {
        if (d.contains(key)) {
            (layout.get()->*set)(readLength(d.value(key), f));
        }
    };

    if (auto s = string(QStringLiteral("ID"))) {
        layout->setID(*s);
    }
    if (auto s = string(QStringLiteral("Description"))) {
        layout->setDescription(*s);
    }
    // For a custom layout a non-empty "Type" wins over "Category"; an empty or missing one falls
    // back to "Category".
    const std::optional<QString> type = custom ? string(QStringLiteral("Type")) : std::nullopt;
    if (type && !type->isEmpty()) {
        layout->setCategory(*type);
    } else if (auto s = string(QStringLiteral("Category"))) {
        layout->setCategory(*s);
    }
    if (auto s = string(QStringLiteral("PageSize"))) {
        layout->setPageSize(*s);
    }
    if (auto s = string(QStringLiteral("BackgroundFile"))) {
        layout->setBackgroundFile(*s);
    }
    length(QStringLiteral("PageWidth"), &CATemplateFormat::setPageWidth);
    length(QStringLiteral("PageHeight"), &CATemplateFormat::setPageHeight);
    if (d.contains(QStringLiteral("PrintRotation"))) {
        layout->setPrintRotation(toFloat(plistNumber(d.value(QStringLiteral("PrintRotation")))));
    }
    length(QStringLiteral("TopMargin"), &CATemplateFormat::setTopMargin);
    length(QStringLiteral("LeftMargin"), &CATemplateFormat::setLeftMargin);
    length(QStringLiteral("Width"), &CATemplateFormat::setWidth);
    length(QStringLiteral("Height"), &CATemplateFormat::setHeight);
    // The older key counts only when "Width" gave nothing or 0, so a real "Width" is never
    // overwritten. If both are missing the width stays 0.
    if (custom && layout->getWidth() == 0.0f) {
        length(QStringLiteral("ItemWidth"), &CATemplateFormat::setWidth);
    }
    if (custom && layout->getHeight() == 0.0f) {
        length(QStringLiteral("ItemHeight"), &CATemplateFormat::setHeight);
    }
    length(QStringLiteral("CornerRadius"), &CATemplateFormat::setCornerRadius);
    if (d.contains(QStringLiteral("Columns"))) {
        // Fractions are cut off, so a stored 3.9 gives 3 columns.
        layout->setColumns(int(plistNumber(d.value(QStringLiteral("Columns")))));
    }
    if (d.contains(QStringLiteral("Rows"))) {
        layout->setRows(int(plistNumber(d.value(QStringLiteral("Rows")))));
    }
    length(QStringLiteral("HSpace"), &CATemplateFormat::setHSpace);
    length(QStringLiteral("VSpace"), &CATemplateFormat::setVSpace);
    if (d.contains(QStringLiteral("IsHorizontal"))) {
        layout->setHorizontal(plistBool(d.value(QStringLiteral("IsHorizontal"))));
    }
    if (d.contains(QStringLiteral("IsEllipse"))) {
        layout->setEllipse(plistBool(d.value(QStringLiteral("IsEllipse"))));
    }
    if (d.contains(QStringLiteral("HasWindow"))) {
        // A missing or non-string value yields an empty optional, which never equals "YES", so the
        // flag is then set to off.
        layout->setHasWindow(string(QStringLiteral("HasWindow")) == QStringLiteral("YES"));
    }
    length(QStringLiteral("WinWidth"), &CATemplateFormat::setWinWidth);
    length(QStringLiteral("WinHeight"), &CATemplateFormat::setWinHeight);
    length(QStringLiteral("WinBottomOffset"), &CATemplateFormat::setWinBottomOffset);
    length(QStringLiteral("WinLeftOffset"), &CATemplateFormat::setWinLeftOffset);

    const PropertyList folds = d.value(QStringLiteral("FoldLines"));
    if (folds.isArray() && folds.size() > 0) {
        // The first entry decides the form for the whole list; the two forms are not expected to
        // be mixed.
        if (folds.at(0).contains(QStringLiteral("X1"))) {
            FoldLineList lines;
            for (const PropertyList &entry : folds.items()) {
                lines.push_back({readLength(entry.value(QStringLiteral("X1")), f),
                                 readLength(entry.value(QStringLiteral("Y1")), f),
                                 readLength(entry.value(QStringLiteral("X2")), f),
                                 readLength(entry.value(QStringLiteral("Y2")), f)});
            }
            layout->setFoldLines(lines);
        } else {
            // The older form describes folds relative to the piece, so its conversion needs the
            // width and height set above; moving this block up would compute the lines from unset
            // sides.
            const PropertyList entries =
                layout->Units() == 1 ? oldFoldLinesInMillimetres(folds) : folds;
            layout->setFoldLines(CalculateFoldLinesCoordinatesFromOldFoldLines(
                layout->getWidth(), layout->getHeight(), entries));
        }
    }

    const PropertyList models = d.value(QStringLiteral("Models"));
    if (custom && models.isArray()) {
        for (const PropertyList &m : models.items()) {
            // Entries that are not strings are skipped, and the other models keep their order.
            if (m.type() == PropertyList::Type::String) {
                layout->addModel(m.toString());
            }
        }
    }
    return layout;
}

} // namespace lw
