// Per-label values read from data files: the chosen options and values reach data fields and
// barcodes only when every file passes, a refused barcode file is described line by line,
// list files become picture paths, and Update Linked Data looks at the first page only.
#include "Barcode.h"
#include "CADocument.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "CFTCoreDoc.h"
#include "CDDText.h"
#include "CFTFileField.h"
#include "CFTPhotosTitleField.h"
#include "LinkedDataFiles.h"
#include "UndoManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// Writes small text files into a temporary directory, points data fields and barcodes at them, and
// checks which values and options the objects end up holding. Everything turns on
// validateAndSetIfCanDataArrays: given options, it applies that file to the wrappers passed in;
// given a null pointer, it has the objects reread the files they already name. Either all objects
// are updated or none is, so the tests look at the objects after a refusal as closely as after a
// success. The last test covers the free function that turns list entries into picture paths.
class LinkedDataFilesTest : public testing::Test
{
protected:
    CADocument document{documentTypeLabel};
    QTemporaryDir dir;

    UndoManager &undo() { return document.undoManager(); }
    // Adds the object to the document as well as wrapping it, so callers must not add it again.
    // The page index counts from 0 and matters to firstPageWrappers, which leaves out objects on
    // later pages.
    CComponent *wrap(CFTComponent *object, int page = 0)
    {
        document.ftDocument()->AddObject(object, page, false, false);
        CComponent *w = CComponent::componentWithFTComponent(object);
        w->setDocument(&document);
        return w;
    }
    CComponent *fileField() { return wrap(new CFTFileField(nullptr)); }
    // The default type accepts only suitable digits, which the refusal test needs; tests that want
    // arbitrary values pass kCode128.
    CComponent *fileBarcode(int type = CFTBarCode::kEAN13)
    {
        auto *b = new CFTBarCode(type, 20, 30);
        b->getBarcode()->setInputType(Barcode::InputFile);
        return wrap(b);
    }
    // WriteOnly truncates, so calling this again with the same name replaces the content, which
    // the update test relies on. The QFile closes when the function returns, so the data is
    // written out before a test reads the path.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The defaults suit files with one value per line. Every call builds a new object, so
    // comparing pointers later tells which choice an object holds.
    static FTOpenFileDataOptionsPtr options(const QString &file, const QString &delimiter = {},
                                            unsigned column = 0, bool header = false)
    {
        return std::make_shared<const FTOpenFileDataOptions>(file, delimiter, column, 4, header);
    }
    static FTOpenFileDataOptionsPtr optionsOf(const QVariant &v)
    {
        return v.value<FTOpenFileDataOptionsPtr>();
    }
};

} // namespace

TEST_F(LinkedDataFilesTest, ChosenColumnFeedsFieldAndBarcodeAsOneUndoableStep)
{
    const QString csv = write(QStringLiteral("data.csv"),
                              "name,code\nAnn,4006381333931\nBob,5901234123457\n");
    CComponent *field = fileField();
    CComponent *barcode = fileBarcode(CFTBarCode::kCode128);
    // Clears whatever the setup registered, so the undo below can only meet the file choice.
    undo().removeAllActions();

    // Columns count from 1 here: column 2 is code, and the last argument skips the header line.
    // The row Ann,4006381333931 therefore contributes 4006381333931.
    const DataArraysResult result =
        validateAndSetIfCanDataArrays({field, barcode}, options(csv, QStringLiteral(","), 2, true));
    // Ends the step, so the single undo below has to take back the values and file names of both
    // objects.
    undo().closeOpenGroups();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.barcodeError);
    const QStringList codes{QStringLiteral("4006381333931"), QStringLiteral("5901234123457")};
    EXPECT_EQ(field->fileFieldDataArray().toStringList(), codes);
    EXPECT_EQ(barcode->barcodeDataArray().toStringList(), codes);
    EXPECT_EQ(field->fileFieldFilename().toString(), csv);
    EXPECT_EQ(barcode->barcodeDataArrayFileName().toString(), csv);

    undo().undo();
    EXPECT_TRUE(field->fileFieldDataArray().toStringList().isEmpty());
    EXPECT_TRUE(barcode->barcodeDataArray().toStringList().isEmpty());
    EXPECT_TRUE(field->fileFieldFilename().toString().isEmpty());
    EXPECT_TRUE(barcode->barcodeDataArrayFileName().toString().isEmpty());
}

TEST_F(LinkedDataFilesTest, RefusedBarcodeFileListsTheFirstTenLinesAndChangesNothing)
{
    QByteArray bad;
    // Twelve bad lines against a limit of ten, so the cut-off becomes visible.
    for (int i = 0; i < 12; ++i) {
        bad += "not a number\n";
    }
    const QString good = write(QStringLiteral("good.txt"), "4006381333931\n");
    const QString refused = write(QStringLiteral("bad.txt"), bad);
    CComponent *field = fileField();
    CComponent *barcode = fileBarcode();
    // Both objects first get a good file so that they have something to lose; empty objects could
    // not show that a refusal had wiped them.
    ASSERT_TRUE(validateAndSetIfCanDataArrays({field, barcode}, options(good)).ok);
    // The shared pointers are kept, so the comparison after the refusal is by identity, and an
    // equal copy put back in their place would fail.
    const FTOpenFileDataOptionsPtr fieldBefore = optionsOf(field->fileFieldOptions());
    const FTOpenFileDataOptionsPtr barcodeBefore = optionsOf(barcode->barcodeDataArrayOptions());
    const QStringList barcodeValuesBefore = barcode->barcodeDataArray().toStringList();
    EXPECT_EQ(barcodeValuesBefore.size(), 1);

    // The field comes first and passes; the barcode's refusal still leaves it untouched.
    const DataArraysResult result =
        validateAndSetIfCanDataArrays({field, barcode}, options(refused));
    EXPECT_FALSE(result.ok);
    // Stops the test when there is no error object, because the lines below dereference it.
    ASSERT_TRUE(result.barcodeError);
    EXPECT_EQ(result.barcodeError->description,
              QStringLiteral("Some errors occurred while reading the data from file"));
    const QString text = result.barcodeError->recoverySuggestion;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Please check the data in the file and try again.\n\n"
                                               "EAN 13: First 10 errors:")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Line No.:")), 10);
    // Line numbers are right-aligned in two places: 1 has a blank in front, 10 has none.
    EXPECT_TRUE(text.contains(QStringLiteral("\n Line No.: 1, error: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n Line No.:10, error: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Line No.:11")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n")));

    EXPECT_EQ(optionsOf(field->fileFieldOptions()), fieldBefore);
    EXPECT_EQ(optionsOf(barcode->barcodeDataArrayOptions()), barcodeBefore);
    EXPECT_EQ(field->fileFieldDataArray().toStringList(), QStringList{QStringLiteral("4006381333931")});
    EXPECT_EQ(barcode->barcodeDataArray().toStringList(), barcodeValuesBefore);
}

TEST_F(LinkedDataFilesTest, UpdateRereadsOwnFilesOrChangesNothingWhenOneIsMissing)
{
    const QString a = write(QStringLiteral("a.txt"), "one\ntwo\n");
    const QString b = write(QStringLiteral("b.txt"), "x\n");
    CComponent *first = fileField();
    CComponent *second = fileField();
    CComponent *later = wrap(new CFTFileField(nullptr), 1); // on the second page
    // Each field gets a file of its own, so the update later has to go by what each object names.
    ASSERT_TRUE(validateAndSetIfCanDataArrays({first}, options(a)).ok);
    ASSERT_TRUE(validateAndSetIfCanDataArrays({second}, options(b)).ok);

    // The document holds three fields, but the one at page index 1 is left out.
    EXPECT_EQ(firstPageWrappers(&document).size(), 2);
    EXPECT_TRUE(hasLinkedData(firstPageWrappers(&document)));
    EXPECT_FALSE(hasLinkedData({later}));

    write(QStringLiteral("a.txt"), "one\ntwo\nthree\n");
    // Null options mean reread. The file a.txt now has three lines, so the first field goes from
    // two values to three.
    EXPECT_TRUE(validateAndSetIfCanDataArrays(firstPageWrappers(&document), nullptr).ok);
    EXPECT_EQ(first->fileFieldDataArray().toStringList().size(), 3);

    // Had the first field been updated on its own, it would now hold the single value from the new
    // a.txt. Its count staying at 3 means that the missing b.txt holds back both fields.
    write(QStringLiteral("a.txt"), "changed\n");
    ASSERT_TRUE(QFile::remove(b));
    EXPECT_FALSE(validateAndSetIfCanDataArrays(firstPageWrappers(&document), nullptr).ok);
    EXPECT_EQ(first->fileFieldDataArray().toStringList().size(), 3);
    EXPECT_EQ(second->fileFieldDataArray().toStringList(), QStringList{QStringLiteral("x")});
}

TEST_F(LinkedDataFilesTest, ObjectsWithoutFilesAndOldBarcodes)
{
    // A field that names no file is passed over; a barcode of an older document that holds
    // values but no file cannot be read again.
    CComponent *field = fileField();
    EXPECT_FALSE(hasLinkedData({field}));
    // With nothing to read the call still succeeds; an empty job is not a refusal.
    EXPECT_TRUE(validateAndSetIfCanDataArrays({field}, nullptr).ok);

    auto *old = new CFTBarCode(CFTBarCode::kCode128, 20, 30);
    old->getBarcode()->setInputType(Barcode::InputFile);
    old->getBarcode()->setDataArray({QStringLiteral("A1")});
    CComponent *oldWrapper = wrap(old);
    // Values without a file name still count as linked data, so this barcode is not passed over
    // like the empty field. It makes the whole call fail, and the refusal must leave A1 in place.
    EXPECT_TRUE(hasLinkedData({oldWrapper}));
    EXPECT_FALSE(validateAndSetIfCanDataArrays({field, oldWrapper}, nullptr).ok);
    EXPECT_EQ(oldWrapper->barcodeDataArray().toStringList(), QStringList{QStringLiteral("A1")});

    // A missing chosen file refuses at once.
    EXPECT_FALSE(
        validateAndSetIfCanDataArrays({field}, options(dir.filePath(QStringLiteral("none")))).ok);
}

TEST_F(LinkedDataFilesTest, EachLabelTakesTheNextValue)
{
    // Label n shows entry n - 1, from the start again after the last: data field and photo
    // titles alike.
    const QString csv = write(QStringLiteral("v.txt"), "first\nsecond\nthird\n");
    auto *field = new CFTFileField(nullptr);
    CComponent *fieldWrapper = wrap(field);
    ASSERT_TRUE(validateAndSetIfCanDataArrays({fieldWrapper}, options(csv)).ok);
    auto *titles = new CFTPhotosTitleField(nullptr);
    wrap(titles)->setPhotosTitleDataArray(QStringList{"Beach", "Hills"});

    const char *fieldShows[] = {"first", "second", "third", "first"};
    const char *titleShows[] = {"Beach", "Hills", "Beach", "Hills"};
    // Labels count from 1 and the arrays from 0. With three values, label 4 takes entry (4 - 1) %
    // 3 = 0, first; with two titles, label 3 takes (3 - 1) % 2 = 0, Beach.
    for (int label = 1; label <= 4; ++label) {
        // The label number has to be set before the text is read, since the text follows the
        // number set last.
        field->SetValue(label);
        titles->SetValue(label);
        EXPECT_EQ(field->GetTextData(),
                  QString::fromLatin1(fieldShows[label - 1]))
            << label;
        EXPECT_EQ(titles->GetTextData(),
                  QString::fromLatin1(titleShows[label - 1]))
            << label;
    }
}

TEST(ImagePathsFromListTest, RelativeEmptyAndAbsoluteEntries)
{
    // Empty entries are dropped, so the result can be shorter than the input or empty. An absolute
    // entry ignores the base, and a base ending in a slash gets no second one: /docs/ and
    // sub/c.png give /docs/sub/c.png. Blanks stay as they are and are not escaped.
    struct Case {
        QStringList entries;
        QString base;
        QStringList paths;
    } cases[] = {
        {{"a.jpg", "", "/pics/b.jpg"}, "/docs", {"/docs/a.jpg", "/pics/b.jpg"}},
        {{"sub/c.png"}, "/docs/", {"/docs/sub/c.png"}},
        {{"", ""}, "/docs", {}},
        {{"name with spaces.jpg"}, "/a b", {"/a b/name with spaces.jpg"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(imagePathsFromList(c.entries, c.base), c.paths) << c.entries.join('|').toStdString();
    }
}
