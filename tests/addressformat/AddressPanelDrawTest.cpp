// Address blocks drawn for output through the production paint path (CDDDrawer over a
// QPainter): a US, a German, a British and a Japanese address, each laid out by the shipped
// "Name+Company" template and its country's format, against a golden image; plus the order of
// their rows and fields checked directly, and what an empty block leaves out in print.

#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDDrawer.h"
#include "CFTAAddressPanel.h"
#include "GoldenImage.h"
#include "TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace lw;

namespace {

// Lays out four sample addresses, paints them on one image and checks both the picture and the
// places of the fields relative to each other. blockFor gets a template joined with a country's
// format from the controller, merges in the sample's texts and lays the block out once before it
// is drawn. Draw then runs through a CDDDrawer on a QPainter, its last argument telling whether
// the drawing is for output. The blocks outlive the painting, because the position checks read
// their fields afterwards.
constexpr double kScaleAddressPanelDraw = 2.0;
// Width and height are in the units the blocks are placed in. The image has twice as many pixels
// each way: 420 × 2 = 840 across and 250 × 2 = 500 down.
constexpr double kPageWidthAddressPanelDraw = 420;
constexpr double kPageHeightAddressPanelDraw = 250;

using TextsAddressPanelDraw = std::map<textCategory, QString>;

// The first callback turns a field name into a category, the second makes a label from a category,
// such as "Field 5" for category 5. A name other than the three listed gives textCategoryNone.
CAddressFormatController::Vocabulary vocabularyAddressPanelDraw()
{
    return {[](const QString &key) -> textCategory {
                if (key == QLatin1String("First Name"))
                    return textCategoryFirstName;
                if (key == QLatin1String("Last Name"))
                    return textCategoryLastName;
                if (key == QLatin1String("Company"))
                    return textCategoryCompany;
                return textCategoryNone;
            },
            [](textCategory category) { return QStringLiteral("Field %1").arg(category); }};
}

// country is the key handed to formatWithTemplate; x and y become the block's origin. A category
// missing from texts is simply not merged, so its field keeps no value.
struct Sample {
    const char *country;
    double x;
    double y;
    TextsAddressPanelDraw texts;
};

std::vector<Sample> samples()
{
    return {
        {"us", 10, 10,
         {{textCategoryFirstName, QStringLiteral("John")},
          {textCategoryLastName, QStringLiteral("Appleseed")},
          {textCategoryCompany, QStringLiteral("Orchard Supply Co.")},
          {textCategoryStreet, QStringLiteral("1 Infinite Loop")},
          {textCategoryCity, QStringLiteral("Cupertino")},
          {textCategoryState, QStringLiteral("CA")},
          {textCategoryZIP, QStringLiteral("95014")},
          {textCategoryCountry, QStringLiteral("United States")}}},
        {"de", 220, 10,
         {{textCategoryFirstName, QStringLiteral("Erika")},
          {textCategoryLastName, QStringLiteral("Mustermann")},
          {textCategoryCompany, QStringLiteral("Beispiel GmbH")},
          {textCategoryStreet, QStringLiteral("Heidestra\u00DFe 17")},
          {textCategoryCity, QStringLiteral("K\u00F6ln")},
          {textCategoryZIP, QStringLiteral("51147")},
          {textCategoryCountry, QStringLiteral("Germany")}}},
        {"uk", 10, 120,
         {{textCategoryFirstName, QStringLiteral("Jane")},
          {textCategoryLastName, QStringLiteral("Smith")},
          {textCategoryCompany, QStringLiteral("Acme Ltd")},
          {textCategoryStreet, QStringLiteral("10 Downing Street")},
          {textCategoryCity, QStringLiteral("London")},
          {textCategoryZIP, QStringLiteral("SW1A 2AA")},
          {textCategoryCountry, QStringLiteral("United Kingdom")}}},
        {"jp", 220, 120,
         {{textCategoryFirstName, QStringLiteral("Taro")},
          {textCategoryLastName, QStringLiteral("Yamada")},
          {textCategoryCompany, QStringLiteral("Example K.K.")},
          {textCategoryStreet, QStringLiteral("2-7-2 Marunouchi")},
          {textCategoryState, QStringLiteral("Tokyo-to")},
          {textCategoryCity, QStringLiteral("Chiyoda-ku")},
          {textCategoryZIP, QStringLiteral("100-8994")},
          {textCategoryCountry, QStringLiteral("Japan")}}},
    };
}

std::unique_ptr<CFTAAddressPanel> blockFor(const CAddressFormatController &controller,
                                           const Sample &sample)
{
    // This format is destroyed when the function returns, while the block lives on in the caller,
    // so the block must not depend on it after construction.
    const std::unique_ptr<CAddressFormat> format = controller.formatWithTemplate(
        QStringLiteral("name_company"), QString::fromLatin1(sample.country), false, 1);
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns
    // nothing.
    EXPECT_NE(format, nullptr);
    // The role true given here has to match the first argument of SetString2 below, or the texts
    // would not be taken.
    auto block = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr);
    block->SetFontSize(11);
    block->SetOrigin(sample.x, sample.y);
    for (const auto &[category, text] : sample.texts)
        block->SetString2(true, category, addressTypeWork, CDDString(text), textCategoryNone,
                          false);
    // Shown on screen first, where the delimiter rules run (a drawing for output skips them).
    block->updateFormat();
    return block;
}

const CFTText *field(const CFTAAddressPanel &block, textCategory category)
{
    return block.getAddressComponentWithTextCategory(category);
}

} // namespace

TEST(AddressPanelDrawTest, FourCountriesAreLaidOutByTheirFormats)
{
    const CAddressFormatController controller(vocabularyAddressPanelDraw());
    QImage image(int(kPageWidthAddressPanelDraw * kScaleAddressPanelDraw), int(kPageHeightAddressPanelDraw * kScaleAddressPanelDraw),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the white background must be painted before anything
    // is compared.
    image.fill(Qt::white);
    std::vector<std::unique_ptr<CFTAAddressPanel>> blocks;
    {
        // The braces end the painter before the checks, so that painting on the image is finished
        // when it is compared.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScaleAddressPanelDraw, kScaleAddressPanelDraw);
        CDDDrawer drawer(&painter, false);
        // The drawer is told the same factor the painter was scaled by; the two have to be changed
        // together.
        drawer.mdScale = kScaleAddressPanelDraw;
        for (const Sample &sample : samples()) {
            blocks.push_back(blockFor(controller, sample));
            if (QLatin1String(sample.country) == QLatin1String("de")) {
                // The colour is a local that ends before Draw is called, so SetFillColor must take
                // its value and not keep the address.
                const CDDColor tint(0.85f, 0.92f, 1.0f, 1.0f);
                blocks.back()->SetFilled(true);
                blocks.back()->SetFillColor(&tint);
            }
            blocks.back()->Draw(&drawer, false, false, true);
        }
    }

    // United States: city, state and ZIP on one row, in that order, the comma after the city.
    const CFTAAddressPanel &us = *blocks[0];
    EXPECT_EQ(field(us, textCategoryCity)->GetTextData(), QStringLiteral("Cupertino,"));
    EXPECT_LT(field(us, textCategoryCity)->GetOriginX(), field(us, textCategoryState)->GetOriginX());
    EXPECT_LT(field(us, textCategoryState)->GetOriginX(), field(us, textCategoryZIP)->GetOriginX());
    EXPECT_NEAR(field(us, textCategoryCity)->GetBaseLineOffset(),
                field(us, textCategoryZIP)->GetBaseLineOffset(), 1e-6);
    // Y grows down the page, so a smaller origin means a higher row; the German and Japanese
    // checks read the same way.
    EXPECT_LT(field(us, textCategoryStreet)->GetOriginY(), field(us, textCategoryCity)->GetOriginY());
    // Germany: the postcode before the city on one row.
    const CFTAAddressPanel &de = *blocks[1];
    EXPECT_LT(field(de, textCategoryZIP)->GetOriginX(), field(de, textCategoryCity)->GetOriginX());
    EXPECT_NEAR(field(de, textCategoryZIP)->GetOriginY(), field(de, textCategoryCity)->GetOriginY(),
                1e-6);
    // United Kingdom: town and postcode on rows of their own; the empty county row is gone.
    const CFTAAddressPanel &uk = *blocks[2];
    const double town = field(uk, textCategoryCity)->GetOriginY();
    const double postcode = field(uk, textCategoryZIP)->GetOriginY();
    // The postcode starts exactly one field height below the town. A place kept for the empty
    // county row would make the distance larger.
    EXPECT_NEAR(postcode - town, field(uk, textCategoryCity)->GetSizeY(), 1e-6);
    // Japan: the postcode first, then prefecture and city, then the street.
    const CFTAAddressPanel &jp = *blocks[3];
    EXPECT_LT(field(jp, textCategoryZIP)->GetOriginY(), field(jp, textCategoryState)->GetOriginY());
    EXPECT_LT(field(jp, textCategoryState)->GetOriginX(), field(jp, textCategoryCity)->GetOriginX());
    EXPECT_LT(field(jp, textCategoryCity)->GetOriginY(), field(jp, textCategoryStreet)->GetOriginY());
    EXPECT_GT(field(jp, textCategoryZIP)->GetOriginY(), field(jp, textCategoryCompany)->GetOriginY());

    EXPECT_TRUE(lwtest::matchesGolden(image, QStringLiteral("addressformat/address_blocks.png"), 24, 0.002));
}

TEST(AddressPanelDrawTest, AnEmptyBlockLeavesNothingOnPaperButShowsItsLabelsOnScreen)
{
    const CAddressFormatController controller(vocabularyAddressPanelDraw());
    Sample sample = samples().front();
    sample.texts.clear();
    // Each pass builds a block of its own, because drawing for output leaves the block marked for
    // another layout and would affect the second pass.
    for (const bool forOutput : {true, false}) {
        std::unique_ptr<CFTAAddressPanel> block = blockFor(controller, sample);
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CDDDrawer drawer(&painter, !forOutput);
            // With the fill on, a background painted by mistake would count as ink too, so the
            // output case shows that not even the fill reaches the paper.
            block->SetFilled(true);
            block->Draw(&drawer, false, false, forOutput);
        }
        EXPECT_TRUE(block->isEmpty());
        bool inked = false;
        // Both loops stop at the first pixel that is not opaque white. qRgb sets alpha to 255,
        // which matches the white fill.
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked, !forOutput) << "for output " << forOutput;
        // A drawing for output marks the block to be laid out again for the screen.
        EXPECT_EQ(block->needsLayout(), forOutput);
    }
}
