// What every symbology inherits from Barcode: the per-label data (counters, data lists), data-list
// validation, the standard constraint, re-anchoring of the owning object after a change, change
// notices and the archive record.
#include "Barcode.h"
#include "BarcodeOwner.h"
#include "Barcode_Code128.h"
#include "Barcode_Code39.h"
#include "Barcode_EAN13.h"
#include "Barcode_UPCE.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "TextEncoding.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace lw;

namespace {

// A digits-only symbology of 10 modules per digit whose counter-digit rule and standard height
// the tests choose.
class StubBarcode : public Barcode
{
public:
    // Starts at a module width of 1.0, inside the limits of 0.5 and 2.0 below. With fixedDigits
    // set, the counter's digit count is exact; otherwise it is a minimum.
    explicit StubBarcode(BarcodeOwner *owner = nullptr, bool fixedDigits = false)
        : Barcode(owner), m_fixedDigits(fixedDigits)
    {
        setModuleWidth(1.0);
    }

    double qtyModuleWidthForLeftQuietZone() const override { return 0; }
    double qtyModuleWidthForRightQuietZone() const override { return 0; }
    // With both quiet zones at 0 the width depends on the digits alone: "123" takes 30 modules.
    double qtyModuleWidthForImageWidth() const override { return 10.0 * data().size(); }
    double minModuleWidth() const override { return 0.5; }
    double maxModuleWidth() const override { return 2.0; }
    // The constraint test expects an image height of 100 to drop to this value once the standard
    // is enforced.
    double minImageHeight() const override { return 40.0; }
    // An empty result means the text was rejected. A minus sign is not a digit either, which is
    // why a negative counter without fixed digits has no text.
    QByteArray ascii2code(const QByteArray &text) const override
    {
        for (char c : text) {
            if (c < '0' || c > '9') {
                return {};
            }
        }
        return text;
    }
    QByteArray code2ascii(const QByteArray &code) const override { return code; }
    // Empty text needs its own test, because ascii2code returns an empty array both for empty
    // input and for rejected input.
    bool validStringForData(const QByteArray &text) const override
    {
        return text.isEmpty() || !ascii2code(text).isEmpty();
    }
    bool dataIsReadyForDisplay(const QByteArray &text) const override { return !text.isEmpty(); }
    bool canChangeHaveChecksum() const override { return true; }
    // This answer switches the counter between padding to at least the digit count and cutting or
    // filling to exactly that count.
    bool canChangeZerosDigits() const override { return !m_fixedDigits; }
    void draw(QPainter &) const override {}

private:
    bool m_fixedDigits;
};

// The design object as far as the barcode sees it.
class FakeOwner : public BarcodeOwner
{
public:
    // The geometry tests compute their expected positions from this rectangle: origin (100, 100),
    // 80 wide and 40 high.
    FTRect bounds = FTMakeRect(100, 100, 80, 40);
    double angle = 0.0;
    // As a bit pattern this is 0x40, which sets none of the bits the anchor test uses for
    // shifting, so the origin stays put by default.
    int alignment = 64;
    // Holds the notices in the order they arrive, so a test can check how the "will" and "did"
    // pairs nest.
    std::vector<QString> notices;

    FTRect barcodeOwnerBounds() const override { return bounds; }
    double barcodeOwnerAngle() const override { return angle; }
    int barcodeOwnerAlignment() const override { return alignment; }
    // Shifts the origin and leaves the size alone, so the tests can read the re-anchoring straight
    // from bounds.
    void moveBarcodeOwner(double dx, double dy) override
    {
        bounds.origin.x += dx;
        bounds.origin.y += dy;
    }
    // The interface declares the notices const, so recording them needs the cast. It is valid as
    // long as the FakeOwner itself is not a const object, which holds in these tests.
    void barcodeWillChange(const QString &key) const override
    {
        const_cast<FakeOwner *>(this)->notices.push_back(QStringLiteral("will ") + key);
    }
    void barcodeDidChange(const QString &key) const override
    {
        const_cast<FakeOwner *>(this)->notices.push_back(QStringLiteral("did ") + key);
    }
};

// Gives the place of a point once the object is turned about the centre of its own frame.
FTPoint rotated(double x, double y, double angle, const FTRect &frame)
{
    return FTRotatePoint(FTMakePoint(x, y), angle, FTMakePoint(FTMidX(frame), FTMidY(frame)));
}

// --- counters ------------------------------------------------------------------------------------

struct CounterCase {
    qint64 start;
    qint64 increment;
    // Either a minimum or an exact length, depending on fixedDigits.
    unsigned int digits;
    bool fixedDigits;
    int label; // 1-based
    QByteArray expected;
};

TEST(BarcodeCounter, FormatsEachLabelsValue)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // The value is start + (label - 1) * increment: 5 + 2 * 10 = 25, padded to "0025". With fixed
    // digits the value is taken modulo a power of ten: 12345 keeps its last three digits, 345, and
    // -5 becomes 1000 - 5 = 995. The smallest 64-bit value in 20 digits is 10^20 -
    // 9223372036854775808 = 90776627963145224192, so the wrap has to work beyond 64 bits.
    const std::vector<CounterCase> cases = {
        {1, 1, 1, false, 1, "1"},
        {1, 1, 1, false, 2, "2"},
        {1, 1, 1, false, 3, "3"},
        {5, 10, 4, false, 3, "0025"},
        {10, -3, 1, false, 3, "4"},
        {-5, 0, 3, true, 1, "995"},
        {12345, 0, 3, true, 1, "345"},
        {7, 0, 3, true, 1, "007"},
        {-5, 0, 25, true, 1, "9999999999999999999999995"},
        {min, 0, 20, true, 1, "90776627963145224192"},
        // The symbology cannot show a minus sign: no text.
        {-5, 0, 3, false, 1, ""},
        // Values past 64 bits show nothing instead of a wrapped number.
        {max, 1, 1, false, 2, ""},
        {0, max, 1, false, 3, ""},
        {min, -1, 1, false, 2, ""},
        // An absurd digit count from a document gives no text rather than a huge one.
        {1, 1, 5000, false, 1, ""},
    };
    for (const CounterCase &c : cases) {
        StubBarcode code(nullptr, c.fixedDigits);
        // Without this the start number, increment and digit count would not decide what data()
        // returns.
        code.setInputType(Barcode::InputCounter);
        code.setStartNumber(c.start);
        code.setIncrement(c.increment);
        code.setZerosDigits(c.digits);
        // The label index counts from 0, while the table counts labels from 1.
        code.setLabelIndex(c.label - 1);
        EXPECT_EQ(code.data(), c.expected)
            << c.start << " + " << c.label - 1 << " * " << c.increment << ", " << c.digits
            << (c.fixedDigits ? " fixed" : " minimum") << " digits";
    }
}

TEST(BarcodeCounter, EanCountersHaveExactlyTheDataDigits)
{
    Barcode_EAN13 code(nullptr);
    code.setInputType(Barcode::InputCounter);
    code.setStartNumber(42);
    code.setZerosDigits(1); // the symbology's own count wins
    // EAN-13 has twelve digits before its check digit, so 42 gets ten leading zeros even though
    // one digit was asked for.
    EXPECT_EQ(code.data(), QByteArray("000000000042"));
    EXPECT_TRUE(code.dataIsReadyForDisplay(code.data()));
}

// --- data lists ----------------------------------------------------------------------------------

TEST(BarcodeDataList, LabelsRepeatTheList)
{
    StubBarcode code;
    code.setInputType(Barcode::InputFile);
    // With file input but no list there is no value to show, whatever the label.
    EXPECT_EQ(code.data(), QByteArray());
    code.setDataArray({QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33")});
    // Indexed by label number, so the first entry belongs to label 0. Label 4 has index 3, which
    // wraps round the three values to "11" again.
    const std::vector<QByteArray> expected = {"11", "11", "22", "33", "11", "22"};
    for (int label = 0; label <= 5; ++label) {
        code.setLabelIndex(label - 1); // label 0 counts as label 1
        EXPECT_EQ(code.data(), expected[std::size_t(label)]) << "label " << label;
    }
}

TEST(BarcodeDataList, ValidationReportsRejectedPositions)
{
    Barcode_Code39 code(nullptr);
    // Of the four values the first alone is valid. The others fail for an unsupported character,
    // for being empty and for having no form in the barcode's encoding.
    const QStringList values{QStringLiteral("ABC"), QStringLiteral("a#"), QString(),
                             QStringLiteral("\u65E5\u672C")};
    // Positions count from 1, so the second value is reported as 2. The valid first value leaves
    // no entry.
    const QList<BarcodeDataProblem> expected = {
        {2, QStringLiteral("Unsupported character(s)")},
        {3, QStringLiteral("Insufficient or excessive number of characters")},
        // Not Mac OS Roman: converted to nothing, which is too short.
        {4, QStringLiteral("Insufficient or excessive number of characters")},
    };
    EXPECT_EQ(code.validateDataArray(values), expected);
    // "x-1" passes, so a lower-case letter is accepted and it is the "#" that makes "a#" fail.
    EXPECT_TRUE(code.validateDataArray({QStringLiteral("ABC"), QStringLiteral("x-1")}).isEmpty());

    code.setDataArray(values);
    // setDataArray keeps the valid values and drops the rest, so one "ABC" is left of the four.
    EXPECT_EQ(code.dataArray(), QList<QByteArray>{"ABC"});
}

TEST(BarcodeDataList, TypedCheckCharactersComeOff)
{
    // The unique_ptr makes this type move-only, so the cases are pushed one at a time; an
    // initializer list would have to copy them.
    struct Case {
        std::unique_ptr<Barcode> code;
        QString value;
        QByteArray stored;
    };
    auto checked39 = std::make_unique<Barcode_Code39>(nullptr);
    // Switched on so that the trailing character of "ABC*" is taken off; a plain Code 39 symbol is
    // not tested here.
    checked39->setHaveChecksum(true);
    std::vector<Case> cases;
    // In "01234565" the leading 0 and the final check digit 5 surround the six digits that are
    // stored. The next two cases leave out one or the other, and all three end as "123456".
    cases.push_back(
        {std::make_unique<Barcode_UPCE>(nullptr), QStringLiteral("01234565"), "123456"});
    cases.push_back({std::make_unique<Barcode_UPCE>(nullptr), QStringLiteral("0123456"), "123456"});
    cases.push_back({std::make_unique<Barcode_UPCE>(nullptr), QStringLiteral("1234565"), "123456"});
    cases.push_back({std::make_unique<Barcode_EAN13>(nullptr), QStringLiteral("4006381333931"),
                     "400638133393"});
    cases.push_back({std::move(checked39), QStringLiteral("ABC*"), "ABC"});
    for (Case &c : cases) {
        QString error;
        // Checks the value by itself and then, below, through setDataArray, so both routes have to
        // store the same bytes.
        EXPECT_EQ(c.code->validateAndConstructValueForDataArray(c.value, &error), c.stored);
        // A value that is accepted must leave the error null.
        EXPECT_TRUE(error.isNull()) << error.toStdString();
        c.code->setDataArray({c.value});
        EXPECT_EQ(c.code->dataArray(), QList<QByteArray>{c.stored});
    }
}

TEST(BarcodeData, InvalidValuesLeaveTheOldOne)
{
    StubBarcode code;
    code.setDataValue("123");
    // The "x" makes validStringForData refuse the text, so "123" stays.
    code.setDataValue("12x");
    EXPECT_EQ(code.dataValue(), QByteArray("123"));
    // 7 is cast to an input type on purpose to show that a number without a meaning gives empty
    // data.
    code.setInputType(Barcode::inputTypes(7));
    EXPECT_EQ(code.data(), QByteArray());
}

// --- geometry ------------------------------------------------------------------------------------

TEST(BarcodeGeometry, ConstraintSnapsToTheStandard)
{
    StubBarcode code;
    code.setImageHeight(100.0);
    code.setModuleWidth(5.0);
    // Without the constraint a width above the maximum of 2.0 is taken as it is.
    EXPECT_DOUBLE_EQ(code.moduleWidth(), 5.0);
    code.setConstrainStandard(true);
    // Switching the constraint on changes the height at once, without a new call to
    // setImageHeight.
    EXPECT_DOUBLE_EQ(code.imageHeight(), 40.0);
    code.setModuleWidth(5.0);
    // Widths set from now on are held between the limits: 5.0 comes down to 2.0, and 0.1 goes up
    // to 0.5.
    EXPECT_DOUBLE_EQ(code.moduleWidth(), 2.0);
    code.setModuleWidth(0.1);
    EXPECT_DOUBLE_EQ(code.moduleWidth(), 0.5);
    // Comparisons with NaN are false, so a plain range check could let it through; the width has
    // to remain the valid 0.5.
    code.setModuleWidth(std::nan(""));
    EXPECT_DOUBLE_EQ(code.moduleWidth(), 0.5);
}

TEST(BarcodeGeometry, SizeIncludesTheTextBand)
{
    Barcode_Code39 code(nullptr);
    // The total height less the bars is the space for the readable text, which must be taller than
    // the font's point size.
    const double band = code.GetSizeY() - code.imageHeight();
    EXPECT_GT(band, code.font().pointSizeF());
    // The height given is that of the whole symbol, so the bars get 80 less the text band.
    code.SetSize(300.0, 80.0);
    EXPECT_NEAR(code.GetSizeX(), 300.0, 1e-9);
    EXPECT_NEAR(code.GetSizeY(), 80.0, 1e-9);
    code.setHaveHumanReadableText(false);
    // With the text switched off the band is gone and the whole height belongs to the bars.
    EXPECT_DOUBLE_EQ(code.GetSizeY(), code.imageHeight());
}

// The offsets are how far the origin must move. In the low four bits 1 gives half the lost width
// and 2 all of it; the next four bits do the same for the height. For 80 by 40 becoming 70 by 36,
// 0x22 moves by (10, 4) and 0x11 by (5, 2).
struct AnchorCase {
    int alignment;
    double expectedDx;
    double expectedDy;
};

TEST(BarcodeGeometry, UpdateKeepsTheAlignedCornerInPlace)
{
    // The object becomes 10 points narrower and 4 points less tall.
    for (const AnchorCase &c :
         {AnchorCase{0x00, 0, 0}, AnchorCase{0x22, 10, 4}, AnchorCase{0x11, 5, 2},
          AnchorCase{0x02, 10, 0}, AnchorCase{0x20, 0, 4}, AnchorCase{64, 0, 0}}) {
        FakeOwner owner;
        owner.alignment = c.alignment;
        StubBarcode code(&owner);
        code.update();
        // Records the bounds before the change; update() later compares them with the new ones to
        // find the shift.
        code.saveSize();
        owner.bounds.size = FTSize{70, 36};
        // The new size was written straight into the owner, so the barcode has to be told that
        // there is something to update.
        code.setNeedsUpdate(true);
        code.update();
        EXPECT_DOUBLE_EQ(owner.bounds.origin.x, 100 + c.expectedDx) << c.alignment;
        EXPECT_DOUBLE_EQ(owner.bounds.origin.y, 100 + c.expectedDy) << c.alignment;
        // A NaN width marks that no bounds are saved, so the correction just made does not apply a
        // second time.
        EXPECT_TRUE(std::isnan(code.savedBounds().size.width));
    }
}

TEST(BarcodeGeometry, RotatedObjectKeepsItsTurnedCorner)
{
    for (double angle : {0.5, -1.2, 3.0}) {
        FakeOwner owner;
        owner.angle = angle;
        // Alignment 0 holds the origin corner, the one whose turned position is compared below.
        owner.alignment = 0;
        StubBarcode code(&owner);
        code.update();
        const FTRect before = owner.bounds;
        code.saveSize();
        // If the origin stayed, the centre would go from (140, 120) to (130, 115) and carry the
        // turned corner with it, so even with alignment 0 the origin has to move.
        owner.bounds.size = FTSize{60, 30};
        code.setNeedsUpdate(true);
        code.update();
        const FTRect after = owner.bounds;
        // Each corner is turned about the centre of its own rectangle, the old one for "was" and
        // the new one for "is".
        const FTPoint was = rotated(before.origin.x, before.origin.y, angle, before);
        const FTPoint is = rotated(after.origin.x, after.origin.y, angle, after);
        EXPECT_NEAR(is.x, was.x, 1e-9) << angle;
        EXPECT_NEAR(is.y, was.y, 1e-9) << angle;
    }
}

TEST(BarcodeGeometry, NoticesBracketRealChangesOnly)
{
    FakeOwner owner;
    StubBarcode code(&owner);
    code.update();
    // Drops whatever construction and the first update reported, so the list holds just what the
    // setters below send.
    owner.notices.clear();
    // Setting a property to the value it already has must send nothing.
    code.setModuleWidth(code.moduleWidth());
    code.setImageHeight(code.imageHeight());
    code.setFont(code.font());
    EXPECT_TRUE(owner.notices.empty());

    code.setModuleWidth(1.5);
    code.setImageHeight(33.0);
    QFont bigger = code.font();
    bigger.setPointSizeF(20);
    code.setFont(bigger);
    // A larger font also changes the height of the text band, so the pair for textFont sits inside
    // a pair for sizeY. The order is part of the check.
    const std::vector<QString> expected = {
        QStringLiteral("will barcodeScale"), QStringLiteral("did barcodeScale"),
        QStringLiteral("will sizeY"),        QStringLiteral("did sizeY"),
        QStringLiteral("will sizeY"),        QStringLiteral("will textFont"),
        QStringLiteral("did textFont"),      QStringLiteral("did sizeY")};
    EXPECT_EQ(owner.notices, expected);
}

// --- archive -------------------------------------------------------------------------------------

PropertyList writeRecordBarcodeBase(Barcode &code)
{
    // The first argument picks the direction: true to store and false to read. serialize() handles
    // both.
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    code.serialize(archive);
    return archive.dictionary();
}

void readRecordBarcodeBase(Barcode &code, const PropertyList &record)
{
    CDDArchive archive(false, kPackageTypeInline, CDDString());
    // The record has to be in place before serialize(), which reads from it.
    archive.setDictionary(record);
    code.serialize(archive);
}

TEST(BarcodeArchive, RecordRoundTrips)
{
    Barcode_Code128 original(nullptr);
    // "º" stands for NUL: the value holds a NUL byte in code form.
    original.setDataValue(
        TextEncoding::encode(QStringLiteral("A\u00BAB"), TextEncoding::MacOSRoman));
    // The qualified call reads the base class's stored value, not an override. The length 3 is
    // given because the literal contains a NUL, at which a plain C string would end.
    ASSERT_EQ(original.Barcode::dataValue(), QByteArray("A\0B", 3));
    original.setInputType(Barcode::InputCounter);
    original.setDataArray({QStringLiteral("x\u00E9"), QStringLiteral("12")}); // é is rejected
    // Replaces the list set just before, so the record holds "one" and the second value here, and
    // "12" is gone.
    original.setDataArray({QStringLiteral("one"), QStringLiteral("\u00A1two")});
    original.setStartNumber(-7);
    // Larger than 32 bits can hold, so the record has to keep the full 64-bit value.
    original.setIncrement(1000000000000LL);
    original.setZerosDigits(6);
    original.setHaveHumanReadableText(false);
    original.setModuleWidth(1.25);
    original.setImageHeight(42.5);
    original.setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/tmp/list.csv"), QStringLiteral(";"), 3, TextEncoding::MacOSRoman, true));

    const PropertyList record = writeRecordBarcodeBase(original);
    // The NUL byte is written as U+FFFF in the record and comes back as NUL on reading.
    EXPECT_EQ(record.value(QString::fromLatin1(key_BarcodeDataValue)).toString(),
              QStringLiteral("A\uFFFFB"));

    Barcode_Code128 copy(nullptr);
    readRecordBarcodeBase(copy, record);
    EXPECT_EQ(copy.Barcode::dataValue(), original.Barcode::dataValue());
    EXPECT_EQ(copy.dataArray(), original.dataArray());
    EXPECT_EQ(copy.inputType(), Barcode::InputCounter);
    EXPECT_EQ(copy.getStartNumber(), -7);
    EXPECT_EQ(copy.getIncrement(), 1000000000000LL);
    EXPECT_EQ(copy.getZerosDigits(), 6u);
    EXPECT_FALSE(copy.haveHumanReadableText());
    EXPECT_DOUBLE_EQ(copy.moduleWidth(), 1.25);
    EXPECT_DOUBLE_EQ(copy.imageHeight(), 42.5);
    EXPECT_EQ(copy.font().family(), original.font().family());
    EXPECT_DOUBLE_EQ(copy.font().pointSizeF(), original.font().pointSizeF());
    ASSERT_TRUE(copy.ftOpenFileDataOptions());
    EXPECT_EQ(copy.ftOpenFileDataOptions()->file(), QStringLiteral("/tmp/list.csv"));
    EXPECT_EQ(copy.ftOpenFileDataOptions()->delimiter(), QStringLiteral(";"));
    EXPECT_EQ(copy.ftOpenFileDataOptions()->column(), 3u);
    EXPECT_EQ(copy.ftOpenFileDataOptions()->encoding(), quint32(TextEncoding::MacOSRoman));
    EXPECT_TRUE(copy.ftOpenFileDataOptions()->skipFirstRow());
    // Writing the copy again must give the same record, which also covers keys that have no check
    // of their own above.
    EXPECT_EQ(writeRecordBarcodeBase(copy), record);
}

TEST(BarcodeArchive, MissingKeysKeepTheDefaults)
{
    Barcode_Code39 code(nullptr);
    // Set to false first, so finding true afterwards shows that a missing key brings the default
    // back and does not merely leave the flag alone.
    code.setHaveHumanReadableText(false);
    const double module = code.moduleWidth();
    readRecordBarcodeBase(code, PropertyList::dictionary());
    EXPECT_TRUE(code.needsUpdate());
    EXPECT_TRUE(code.haveHumanReadableText());
    EXPECT_DOUBLE_EQ(code.moduleWidth(), module);
    EXPECT_EQ(code.dataValue(), QByteArray("Code39"));
    // An options object exists even though the record had none, with UTF-8 as its encoding.
    ASSERT_TRUE(code.ftOpenFileDataOptions());
    EXPECT_EQ(code.ftOpenFileDataOptions()->encoding(), quint32(TextEncoding::UTF8));
}

TEST(BarcodeArchive, BadValuesAreIgnored)
{
    // Puts a word where a number belongs, a string where a list belongs, and a digit count that is
    // a number but far too large.
    PropertyList record = PropertyList::dictionary();
    record.insert(QString::fromLatin1(key_BarcodeModuleWidth),
                  PropertyList::string(QStringLiteral("wide")));
    record.insert(QString::fromLatin1(key_BarcodeDataArray),
                  PropertyList::string(QStringLiteral("x")));
    record.insert(QString::fromLatin1(key_DigitsCount),
                  PropertyList::string(QStringLiteral("4000000000")));
    Barcode_Code39 code(nullptr);
    const double module = code.moduleWidth();
    readRecordBarcodeBase(code, record);
    EXPECT_DOUBLE_EQ(code.moduleWidth(), module);
    EXPECT_TRUE(code.dataArray().isEmpty());
    // The digit count matters for counter input alone, so the type is switched before asking for
    // the data.
    code.setInputType(Barcode::InputCounter);
    EXPECT_EQ(code.data(), QByteArray()); // no four-billion-digit text
}

} // namespace
