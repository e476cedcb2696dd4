// The pasteboard: formats made only when asked and once, nothing after the guard is gone,
// ownership lost when the contents are replaced, and the readings of URI lists, links and
// colours that drops and pastes depend on.
#include "Pasteboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

using namespace lw;

// The provider records every request in order, so the test can tell apart a format that is merely
// offered from one whose bytes were really made. No guard is passed here, so nothing but
// replacement of the contents ends the offer.
TEST(PasteboardTest, DeclaredFormatsAreMadeOnlyWhenAskedAndOnce)
{
    int calls = 0;
    QStringList asked;
    const LazyMimeData *data = Pasteboard::general().declareTypes(
        {Pasteboard::kObjectsType, Pasteboard::kPdfType, Pasteboard::kTextType},
        [&](const QString &type) {
            ++calls;
            asked << type;
            // Formats other than kPdfType yield their own name as bytes, which lets the checks
            // below recognise them. The null array for kPdfType plays a provider that declares a
            // format but fails to make it.
            return type == Pasteboard::kPdfType ? QByteArray() : type.toUtf8();
        });
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(calls, 0);
    Pasteboard &board = Pasteboard::general();
    // The caller's order decides, not the order of declaration. kUriListType was not declared and
    // is passed over, then kPdfType wins although kObjectsType was declared before it. The answer
    // comes from the declared names alone, so even a format that later proves empty is offered,
    // and calls stays at 0.
    EXPECT_EQ(board.availableType({Pasteboard::kUriListType, Pasteboard::kPdfType,
                                   Pasteboard::kObjectsType}),
              Pasteboard::kPdfType);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(board.data(Pasteboard::kObjectsType), Pasteboard::kObjectsType.toUtf8());
    EXPECT_EQ(board.data(Pasteboard::kObjectsType), Pasteboard::kObjectsType.toUtf8());
    EXPECT_EQ(board.string(Pasteboard::kTextType), Pasteboard::kTextType);
    // A format the provider cannot make is asked once and answers nothing.
    EXPECT_TRUE(board.data(Pasteboard::kPdfType).isEmpty());
    EXPECT_TRUE(board.data(Pasteboard::kPdfType).isEmpty());
    // Five reads led to three requests, listed by first use: kPdfType was declared second but read
    // last. The failed format appears once too, so an empty result is remembered like any other.
    EXPECT_EQ(asked, QStringList({Pasteboard::kObjectsType, Pasteboard::kTextType,
                                  Pasteboard::kPdfType}));
    EXPECT_TRUE(board.data(Pasteboard::kPngType).isEmpty());
}

TEST(PasteboardTest, FormatsOfAGoneGuardAnswerNothing)
{
    auto guard = std::make_unique<QObject>();
    Pasteboard::general().declareTypes({Pasteboard::kObjectsType},
                                       [](const QString &) { return QByteArray("x"); },
                                       guard.get());
    // Checked while the guard lives, so that the false answer after the reset can only come from
    // the guard's end and not from a declaration that never took hold.
    EXPECT_TRUE(Pasteboard::general().hasType(Pasteboard::kObjectsType));
    guard.reset();
    EXPECT_FALSE(Pasteboard::general().hasType(Pasteboard::kObjectsType));
    EXPECT_TRUE(Pasteboard::general().data(Pasteboard::kObjectsType).isEmpty());
}

TEST(PasteboardTest, TheOwnerLearnsOnceThatItsContentsWereReplaced)
{
    int lostFirst = 0;
    int lostSecond = 0;
    Pasteboard &board = Pasteboard::general();
    // The clipboard is shared by the whole process and earlier tests may have written to it, so
    // only the difference from this starting count means anything.
    const int changes = board.changeCount();
    board.declareTypes({Pasteboard::kObjectsType}, [](const QString &) { return QByteArray("1"); },
                       nullptr, [&] { ++lostFirst; });
    // Replacing the contents through the same board counts as a loss as well: the first owner is
    // told, the new one is not.
    board.declareTypes({Pasteboard::kObjectsType}, [](const QString &) { return QByteArray("2"); },
                       nullptr, [&] { ++lostSecond; });
    EXPECT_EQ(lostFirst, 1);
    EXPECT_EQ(lostSecond, 0);
    EXPECT_EQ(board.data(Pasteboard::kObjectsType), QByteArray("2"));
    // Someone else writes the clipboard directly.
    auto *other = new QMimeData;
    other->setText(QStringLiteral("elsewhere"));
    // The clipboard takes ownership of the object, so it is not deleted here. No event loop runs
    // before the checks, so the owner must have been told by the time this call returns.
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_EQ(lostSecond, 1);
    EXPECT_EQ(lostFirst, 1);
    // Only the two declareTypes calls count: from 5 the count would go to 7, and the direct
    // clipboard write leaves it there.
    EXPECT_EQ(board.changeCount(), changes + 2);
    EXPECT_FALSE(board.hasType(Pasteboard::kObjectsType));
    EXPECT_EQ(board.string(Pasteboard::kTextType), QStringLiteral("elsewhere"));
}

TEST(PasteboardTest, UriListsLinksAndColoursAreRead)
{
    struct Case {
        const char *name;
        QString type;
        QByteArray bytes;
        QStringList files;
        QString url;
    };
    // This format carries UTF-16 text, address first and title after the newline. Each code unit
    // takes two bytes, hence size() * 2, in the machine's own byte order and without a byte order
    // mark. The array copies the bytes, so it may outlive the local text.
    const QByteArray mozLink = [] {
        const QString text = QStringLiteral("https://example.org/a.png\nA picture");
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }();
    // File entries end up in files and a web address in url, whatever their order of appearance.
    // Percent escapes are decoded, so a%20b.png becomes "a b.png", and both CRLF and plain LF end
    // a line. Unreadable or empty input gives empty answers, not an error.
    const Case cases[] = {
        {"files in order, comments skipped", Pasteboard::kUriListType,
         "# dropped\r\nfile:///tmp/a%20b.png\r\nfile:///tmp/c.jpg\r\n",
         {QStringLiteral("/tmp/a b.png"), QStringLiteral("/tmp/c.jpg")}, {}},
        {"a web address after a file", Pasteboard::kUriListType,
         "file:///tmp/a.png\nhttps://example.org/p.png\n", {QStringLiteral("/tmp/a.png")},
         QStringLiteral("https://example.org/p.png")},
        {"a browser's link", QStringLiteral("text/x-moz-url"), mozLink, {},
         QStringLiteral("https://example.org/a.png")},
        {"garbage", Pasteboard::kUriListType, "\x01\x02 not a url\n", {}, {}},
        {"empty", Pasteboard::kUriListType, "", {}, {}},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(c.type, c.bytes);
        // A board built on a QMimeData reads that object instead of the clipboard. The data is
        // declared first and so outlives the board.
        const Pasteboard board(&data);
        EXPECT_EQ(board.fileNames(), c.files) << c.name;
        EXPECT_EQ(board.hasFileNames(), !c.files.isEmpty()) << c.name;
        EXPECT_EQ(board.url().toString(), c.url) << c.name;
    }

    QMimeData coloured;
    EXPECT_FALSE(Pasteboard(&coloured).color());
    Pasteboard::setColor(&coloured, QColor(10, 20, 30));
    EXPECT_EQ(Pasteboard(&coloured).color(), QColor(10, 20, 30));

    QMimeData written;
    // The space in the name has to survive being written as a URI and read back.
    Pasteboard::setFileNames(&written, {QStringLiteral("/tmp/x y.png")});
    EXPECT_EQ(Pasteboard(&written).fileNames(), QStringList{QStringLiteral("/tmp/x y.png")});
    // A file name ending in .png does not make an image. Adding kPngType does, even with the
    // single byte "x", so the answer goes by format and the bytes are not decoded.
    EXPECT_FALSE(Pasteboard(&written).hasImage());
    written.setData(Pasteboard::kPngType, "x");
    EXPECT_TRUE(Pasteboard(&written).hasImage());
}
