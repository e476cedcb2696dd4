// A document made for reading: whatever type it was made as, reading a file gives exactly what a
// new document reading the same file gets, and no default layout is looked up on the way.
#include "CADocument.h"
#include "CATemplateFormat.h"
#include "PersonFieldAccess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace lw;

class DocumentForReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CADocument::PersonServices services;
        services.defaultSender = [] {
            Person person;
            person.setValue(QStringLiteral("Sender"), kABFirstNameProperty);
            return person;
        };
        CADocument::setPersonServices(services);
    }
    void TearDown() override { CADocument::setPersonServices({}); }
};

TEST_F(DocumentForReading, ReadsTheFileAsANewDocumentDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const documentType type :
         {documentTypePostcard, documentTypeEnvelope, documentTypeLabel}) {
        SCOPED_TRACE(type);
        CADocument source(type);
        const QString path = folder.filePath(QStringLiteral("%1.lwdoc").arg(type));
        QString error;
        ASSERT_TRUE(source.writeToPath(path, CCDocument::SaveOperation::Save, &error))
            << error.toStdString();

        CATemplateFormat::forgetLoadedStores();
        CADocument reading(documentTypeLabel, CADocument::ForReading{});
        ASSERT_NE(reading.appDocument(), nullptr);
        ASSERT_NE(reading.currentPerson(false), nullptr);
        ASSERT_TRUE(reading.readFromPath(path, &error)) << error.toStdString();
        if (type != documentTypeLabel) {
            EXPECT_EQ(CATemplateFormat::sharedPredefLayouts(documentTypeLabel), nullptr);
        }

        CADocument fresh(documentTypeLabel);
        ASSERT_TRUE(fresh.readFromPath(path, &error)) << error.toStdString();
        EXPECT_EQ(reading.dataOfDocument(), fresh.dataOfDocument());
        EXPECT_EQ(reading.documentType(), std::optional<int>(type));
        EXPECT_EQ(reading.layoutID(), source.layoutID());
        EXPECT_EQ(reading.isPredefLayout(), source.isPredefLayout());
        EXPECT_TRUE(CATemplateFormat::layoutsMatch(*reading.layoutFromDocument(),
                                                   *source.layoutFromDocument()));
        EXPECT_EQ(reading.currentPerson(false)->stringValue(kABFirstNameProperty),
                  QStringLiteral("Sender"));
        EXPECT_FALSE(reading.undoManager().canUndo());
        EXPECT_FALSE(reading.isDocumentEdited());
    }
}

} // namespace
