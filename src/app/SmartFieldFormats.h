#pragma once
// SmartFieldFormats: what the smart-field editor offers and decides, without widgets: the
// offered date-and-time and page formats, their live previews, the position pop-up's page
// masks, the tab of a text category, the new field made on OK and where the canvas places it.
//
// Units: points. The new field belongs to the caller. Main thread only (ICU formatters are
// made per call).

#include "FTModelTypes.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QString>

#include <memory>

namespace lw {

class CFTCoreDoc;
class CFTSmartField;

struct SmartFieldFormat {
    QString format;      // "FieldFormat"
    QString description; // "Description"
    friend bool operator==(const SmartFieldFormat &, const SmartFieldFormat &) = default;
};

// Where the canvas puts a new field: its origin and the text alignment it takes (-1: keep).
struct SmartFieldPlacement {
    QPointF origin;
    int alignment = -1;
};

namespace SmartFieldFormats {

// Bits of the page position.
enum PositionBits : int {
    kTop = 1,
    kVerticalCentre = 2,
    kBottom = 4,
    kLeft = 8,
    kHorizontalCentre = 16,
    kRight = 32,
};

constexpr textCategory kDateTimeCategory = 129;
constexpr textCategory kFirstPageCategory = 131;
constexpr textCategory kLastPageCategory = 133;

// The date-and-time formats: the locale's full date, short date, short date and time, medium
// time (each only when the locale has one), then "EE MMM d yyyy" and "HH:mm z" (24-hour).
QList<SmartFieldFormat> dateTimeFormats(const QLocale &locale = QLocale());
// The page formats; the descriptions and the first format are translated.
QList<SmartFieldFormat> pageFormats();

// The titles of the position pop-up (untranslated), tags 1 to 6 in order.
QStringList positionTitles();
// The page mask of a position tag: 17, 9, 33, 20, 12, 36 for tags 1 to 6; 0 for any other.
int positionMask(int tag);

bool isPageCategory(textCategory category);
// The tab that shows a category: 1 for page fields, 0 otherwise.
int tabForCategory(textCategory category);
// The category a new field takes when OK is pressed on `tab`: a page format chosen on the page
// tab makes a page field even when the editor was started for a date, and the other way round.
textCategory categoryForTab(textCategory category, int tab);

// The first row whose format is `format`; -1 when none.
int rowOfFormat(const QList<SmartFieldFormat> &formats, const QString &format);

// The previews of the tables: a date format applied to `now`; a page format applied to the
// page number, page count, author and title.
QString datePreview(const QString &format, const QDateTime &now);
QString pagePreview(const QString &format, int pageNumber, int pageCount, const QString &author,
                    const QString &title);

// A new field at (0, 0) in the document's default text style with the category and format and,
// for a date or page category, its first value (the moment `now`, or the page number and
// count, and the document's author and name).
std::unique_ptr<CFTSmartField> makeField(const CFTCoreDoc &document, textCategory category,
                                         const QString &format, int pageNumber, int pageCount,
                                         const QDateTime &now = QDateTime::currentDateTime());

// Where an object of the given size goes on a page of the given size for a page mask: top or
// bottom edge, left or right edge or centred; centred and right placements align the text
// centred (1) or right (2).
SmartFieldPlacement placement(int mask, double pageWidth, double pageHeight, double width,
                              double height);

} // namespace SmartFieldFormats

} // namespace lw
