// A chain of three linked frames on a page, flowing around a turned ellipse above them, with a
// numbered list and a hyphenated paragraph; the last frame shows the overflow mark. Drawn
// through the objects' own paint routines and compared with a golden image.
#include "CCLayoutManager.h"
#include "CFTBoxField.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "CFTTextWrapSource.h"
#include "DrawingTestSupport.h"
#include "TextStorage.h"

#include <gtest/gtest.h>

#include <QFont>

using lw::AttributedString;
using lw::CFTTextExt;

namespace {

struct ScopedResolver {
    explicit ScopedResolver(const lw::CFTCoreDoc &doc)
    {
        lw::CFTTextWrapSource::setDefaultDocumentResolver(
            [&doc](const lw::CFTComponent *) { return &doc; });
    }
    ~ScopedResolver() { lw::CFTTextWrapSource::setDefaultDocumentResolver({}); }
};

bool isLetter(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i).isLetter();
}

TEST(LinkedFramesGolden, ChainAroundATurnedEllipseWithAListAndHyphenation)
{
    lw::CFTCoreDoc doc;
    ScopedResolver resolver(doc);
    auto *f1 = new CFTTextExt(10, 10, 110, 200);
    auto *f2 = new CFTTextExt(130, 10, 110, 200);
    auto *f3 = new CFTTextExt(250, 10, 110, 120);
    for (CFTTextExt *frame : {f1, f2, f3}) {
        doc.AddObject(frame, 0, false, false);
    }
    f2->linkTo(f1, true);
    f3->linkTo(f2, true);
    auto *ellipse = new lw::CFTBoxField(80, 70, 90, 60, nullptr);
    ellipse->setType(27);
    ellipse->SetCurveRadius(0.0);
    ellipse->SetAngle(0.5);
    ellipse->SetWrapType(lw::wrapTextInward);
    ellipse->SetInset(4.0);
    doc.AddObject(ellipse, 0, false, false);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.0);
    const AttributedString::Attributes attributes{{lw::TextAttribute::Font, font}};
    f1->SetAttributedString(AttributedString(
        QStringLiteral("Apples\nPears\nPlums\n"), attributes));
    f1->SetListType(1);
    AttributedString text = *f1->GetAttributedString();
    const qsizetype paragraphStart = text.length();
    QString words;
    for (int i = 0; i < 12; ++i) {
        words += QStringLiteral("Internationalization extraordinarily incomprehensibilities "
                                "characteristically accompany responsibilities. ");
    }
    text.append(words, attributes);
    f1->SetAttributedString(text);
    f1->layoutManager()->setHyphenationLanguage(QStringLiteral("en_US"));
    f1->SetHyphenation(true);

    lw::CCLayoutManager &manager = *f1->layoutManager();
    // Lines of the first frame beside the ellipse end early; some line of the second frame
    // starts late; some line of the paragraph ends inside a word.
    bool narrowed = false;
    bool shifted = false;
    bool hyphenated = false;
    const QString &plain = f1->textStorage()->string();
    for (const lw::CCLayoutManager::LineFragment &f : manager.lineFragments()) {
        if (f.container == 0 && f.rect.right() < 105.0) {
            narrowed = true;
        }
        if (f.container == 1 && f.rect.left() > 5.0) {
            shifted = true;
        }
        const qsizetype end = f.glyphRange.end();
        if (f.glyphRange.location >= paragraphStart && isLetter(plain, end - 1) &&
            isLetter(plain, end)) {
            hyphenated = true;
        }
    }
    EXPECT_TRUE(narrowed);
    EXPECT_TRUE(shifted);
    EXPECT_TRUE(hyphenated);
    EXPECT_FALSE(manager.enoughContainers());
    EXPECT_TRUE(plain.startsWith(QStringLiteral("\t1.\tApples\n\t2.\tPears\n\t3.\tPlums\n")));

    lwtest::Page page(370, 220, 2.0);
    for (lw::CFTComponent *object : doc.GetComponents(0, false, false)) {
        object->Draw(&page.drawer(), true, false, true);
    }
    // The overflow mark: red at the last frame's out-port.
    const QColor mark = page.pixelAt(360.0, 10.0 + 5.0 * 120.0 / 6.0);
    EXPECT_GT(mark.red(), 150);
    EXPECT_LT(mark.green(), 100);
    EXPECT_TRUE(lwtest::matchesGolden(page.image(), QStringLiteral("model/linked_frames.png"), 32,
                                      0.003));
}

} // namespace
