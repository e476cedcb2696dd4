// Opening a document looks up its one predefined layout without reading the whole list; the
// object it gets is the list's own once the list is read, and the list is complete.
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;

TEST(PredefinedLookup, OneLayoutAloneIsLaterTheListsOwn)
{
    CATemplateFormat::forgetLoadedStores();
    const LayoutList whole = *CATemplateFormat::predefLayouts(documentTypeLabel);
    ASSERT_GT(whole.size(), 1000);
    std::vector<qsizetype> picked = {0, 1, 100, 777, whole.size() - 1};
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i]->Manufacturer() == QStringLiteral("Avery") &&
            whole[i]->ID() == QStringLiteral("5160")) {
            picked.push_back(i);
        }
    }
    ASSERT_EQ(picked.size(), 6u);

    CATemplateFormat::forgetLoadedStores();
    std::vector<std::shared_ptr<CATemplateFormat>> found;
    for (const qsizetype i : picked) {
        const CATemplateFormat &expected = *whole[i];
        SCOPED_TRACE(expected.ID().toStdString());
        std::shared_ptr<CATemplateFormat> layout = CATemplateFormat::findPredefLayout(
            documentTypeLabel, expected.Manufacturer(), expected.ID());
        ASSERT_NE(layout, nullptr);
        EXPECT_NE(layout, whole[i]);
        EXPECT_EQ(CATemplateFormat::sharedPredefLayouts(documentTypeLabel), nullptr);
        EXPECT_TRUE(CATemplateFormat::layoutsMatch(*layout, expected));
        EXPECT_EQ(layout->Description(), expected.Description());
        EXPECT_EQ(layout->labelCount(), expected.labelCount());
        EXPECT_EQ(layout->getCornerRadius(), expected.getCornerRadius());
        EXPECT_EQ(layout->Units(), expected.Units());
        EXPECT_TRUE(layout->isPredef());
        // Asked again, the same object.
        EXPECT_EQ(CATemplateFormat::findPredefLayout(documentTypeLabel, expected.Manufacturer(),
                                                     expected.ID()),
                  layout);
        found.push_back(layout);
    }
    EXPECT_EQ(CATemplateFormat::findPredefLayout(documentTypeLabel, QStringLiteral("Avery"),
                                                 QStringLiteral("no such layout")),
              nullptr);
    EXPECT_EQ(CATemplateFormat::sharedPredefLayouts(documentTypeLabel), nullptr);

    const LayoutList *list = CATemplateFormat::predefLayouts(documentTypeLabel);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        EXPECT_EQ((*list)[i]->ID(), whole[i]->ID());
        EXPECT_EQ((*list)[i]->Manufacturer(), whole[i]->Manufacturer());
    }
    for (size_t k = 0; k < picked.size(); ++k) {
        EXPECT_EQ((*list)[picked[k]], found[k]);
        EXPECT_EQ(CATemplateFormat::findPredefLayout(documentTypeLabel, found[k]->Manufacturer(),
                                                     found[k]->ID()),
                  found[k]);
    }
}

} // namespace
