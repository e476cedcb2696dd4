// The reading factory: every class ID the factory reads reaches its registered maker and the
// object reads the rest of its record; text records pick their class by category; old lines
// become boxes; unknown, unregistered and malformed class IDs are logged and skipped; a failed
// read destroys the half-read object.
#include "CDDArchive.h"
#include "CFTComponent.h"
#include "FTComponentFactory.h"

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using lw::CDDArchive;
using lw::CFTComponent;
using lw::FTComponentFactory;
using lw::PropertyList;
using lwtest::LogCapture;

namespace {

int g_alive = 0;

// Stands in for a design-object class: answers the class ID it was made for and reads the base
// record plus one key of its own; a record holding "Locked" YES makes its read fail.
class ProbeObject : public CFTComponent
{
public:
    ProbeObject(int classID, CFTComponent *style)
        : CFTComponent(0, 0, 0, 0), classID(classID), style(style)
    {
        ++g_alive;
    }
    ~ProbeObject() override { --g_alive; }
    int getClassID() const override { return classID; }
    void setType(lw::compType t) override { type = t; }
    lw::compType getType() const override { return type; }
    bool Serialize(const CDDArchive &archive, ComponentList *list) override
    {
        CFTComponent::Serialize(archive, list);
        bool fail = false;
        archive.GetData(lw::key_Locked, &fail);
        archive.GetData(lw::key_Comment, comment);
        return !fail;
    }

    int classID;
    CFTComponent *style;
    lw::compType type = 0;
    lw::CDDString comment;
};

// Registers a probe maker for every class ID the factory reads, and removes them again.
class FactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int id = -2; id < 34; ++id) {
            if (FTComponentFactory::registerClass(
                    id, [id](CFTComponent *style) { return new ProbeObject(id, style); })) {
                m_registered.push_back(id);
            }
        }
    }
    void TearDown() override
    {
        for (int id : m_registered) {
            FTComponentFactory::unregisterClass(id);
        }
        EXPECT_EQ(g_alive, 0);
    }

    static PropertyList record(const QString &className)
    {
        PropertyList r = PropertyList::dictionary();
        r.insert(QStringLiteral("Class ID"), PropertyList::string(className));
        r.insert(QStringLiteral("Bounds"),
                 PropertyList::string(QStringLiteral("{{1, 2}, {30, 40}}")));
        return r;
    }
    static CDDArchive reader(const PropertyList &r)
    {
        CDDArchive archive(false, lw::kPackageTypeInline, lw::CDDString());
        archive.Attach(r);
        return archive;
    }

    std::vector<int> m_registered;
};

std::unique_ptr<ProbeObject> take(CFTComponent *c)
{
    return std::unique_ptr<ProbeObject>(static_cast<ProbeObject *>(c));
}

} // namespace

TEST_F(FactoryTest, RegistrationAcceptsOnlyTheClassesItReads)
{
    const std::vector<int> readable = {1, 4, 6, 7, 8, 9, 13, 14, 15, 18, 19, 25, 26, 27, 28, 29};
    EXPECT_EQ(m_registered, readable);
    EXPECT_EQ(FTComponentFactory::registeredClassIDs(), readable);
    EXPECT_FALSE(FTComponentFactory::registerClass(13, {}));
}

TEST_F(FactoryTest, EveryClassIDReachesItsMakerOrIsRefused)
{
    ProbeObject styleSource(0, nullptr);
    const std::set<int> readable(m_registered.begin(), m_registered.end());
    for (int id = 0; id < CDDArchive::kClassTableSize; ++id) {
        const QString name = CDDArchive::className(id);
        if (name.isEmpty()) {
            continue;
        }
        LogCapture log;
        std::vector<CFTComponent *> list;
        PropertyList r = record(name);
        if (id == lw::kClassIDText) {
            r.insert(QStringLiteral("Text Category"), PropertyList::string(QStringLiteral("27")));
        }
        auto object = take(CFTComponent::SerializeFromArchive(reader(r), &list, &styleSource));
        const int expected = id == lw::kClassIDText ? 27 : id == lw::kClassIDLine ? 1 : id;
        if (readable.count(expected)) {
            ASSERT_TRUE(object) << name.toStdString();
            EXPECT_EQ(object->getClassID(), expected) << name.toStdString();
            EXPECT_EQ(object->style, &styleSource);
            EXPECT_EQ(object->GetNSBoundRect(), QRectF(1, 2, 30, 40));
            EXPECT_EQ(list, std::vector<CFTComponent *>{object.get()});
            EXPECT_TRUE(log.lines().isEmpty());
        } else {
            EXPECT_FALSE(object) << name.toStdString();
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Unknown nClassID (=%1)").arg(id)});
        }
    }
}

TEST_F(FactoryTest, UnregisteredAndMalformedClassIDsAreLoggedAndSkipped)
{
    // The address block's maker comes from a library above this one, so removing it leaves none.
    FTComponentFactory::unregisterClass(lw::kClassIDAddressPanel);
    struct Case {
        const char *what;
        PropertyList classID;
        QString logged;
    };
    const Case cases[] = {
        {"not registered", PropertyList::string(CDDArchive::className(lw::kClassIDAddressPanel)),
         QStringLiteral("Unknown nClassID (=7)")},
        {"unknown name", PropertyList::string(QStringLiteral("Spaceship")),
         QStringLiteral("Unknown nClassID (=-1)")},
        {"other letter case", PropertyList::string(QStringLiteral("square field")),
         QStringLiteral("Unknown nClassID (=-1)")},
        {"a number", PropertyList::integer(1), QStringLiteral("Unknown nClassID (=-1)")},
        {"a dictionary", PropertyList::dictionary(), QStringLiteral("Unknown nClassID (=-1)")},
        {"missing", PropertyList(), QStringLiteral("Unknown nClassID (=-1)")},
    };
    for (const Case &k : cases) {
        LogCapture log;
        PropertyList r = record(QString());
        r.remove(QStringLiteral("Class ID"));
        if (!k.classID.isNull()) {
            r.insert(QStringLiteral("Class ID"), k.classID);
        }
        std::vector<CFTComponent *> list;
        EXPECT_EQ(CFTComponent::SerializeFromArchive(reader(r), &list, nullptr), nullptr) << k.what;
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(log.lines(), QStringList{k.logged}) << k.what;
    }
}

TEST_F(FactoryTest, TextRecordsPickTheirClassByCategory)
{
    struct Case {
        const char *category; // nullptr: no "Text Category"
        int classID;          // -1: skipped
    };
    const Case cases[] = {
        {nullptr, 9}, {"128", 9},  {"2", 9},    {"27", 27},  {"-1", -1},  {"25", -1},  {"26", -1},
        {"40", -1},   {"104", -1}, {"105", -1}, {"106", -1}, {"129", -1}, {"135", -1}, {"136", 9},
    };
    for (const Case &k : cases) {
        LogCapture log;
        PropertyList r = record(QStringLiteral("Text"));
        if (k.category) {
            r.insert(QStringLiteral("Text Category"),
                     PropertyList::string(QString::fromLatin1(k.category)));
        }
        auto object = take(CFTComponent::SerializeFromArchive(reader(r), nullptr, nullptr));
        if (k.classID < 0) {
            EXPECT_FALSE(object) << (k.category ? k.category : "none");
        } else {
            ASSERT_TRUE(object) << (k.category ? k.category : "none");
            EXPECT_EQ(object->getClassID(), k.classID);
        }
        EXPECT_TRUE(log.lines().isEmpty()) << "skipped silently";
    }
}

TEST_F(FactoryTest, AnOldLineBecomesABoxOutlinedInItsColourWithoutRotation)
{
    // Built as an older document wrote it, then read as that box class would read it.
    CDDArchive written(true, lw::kPackageTypeInline, lw::CDDString());
    written.SetData(lw::key_Color, lw::CDDColor(1, 0, 0, 1));
    written.SetData(lw::key_Angle, 1.0);
    written.SetData(lw::key_Stroke, true);
    PropertyList r = written.Dettach();
    r.insert(QStringLiteral("Class ID"), PropertyList::string(QStringLiteral("Separator")));

    auto object = take(CFTComponent::SerializeFromArchive(reader(r), nullptr, nullptr));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getClassID(), lw::kClassIDBoxField);
    EXPECT_EQ(object->getType(), 38);
    EXPECT_EQ(object->GetAngle(), 0.0);
    EXPECT_TRUE(object->IsStroked());
    EXPECT_TRUE(object->GetStrokeColor()->sameAs(lw::CDDColor(1, 0, 0, 1)));
}

TEST_F(FactoryTest, AFailedReadDestroysTheObjectAndLeavesTheListAlone)
{
    PropertyList r = record(QStringLiteral("Group"));
    r.insert(QStringLiteral("Locked"), PropertyList::string(QStringLiteral("YES")));
    std::vector<CFTComponent *> list;
    EXPECT_EQ(CFTComponent::SerializeFromArchive(reader(r), &list, nullptr), nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(g_alive, 0);
}

TEST_F(FactoryTest, AStoringArchiveCreatesNothing)
{
    CDDArchive storing(true, lw::kPackageTypeInline, lw::CDDString());
    storing.SetClassID(lw::kClassIDGroup);
    EXPECT_EQ(CFTComponent::SerializeFromArchive(storing, nullptr, nullptr), nullptr);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(FactoryTest, ObjectsOfAnArrayAreReadInOrderIntoTheList)
{
    // Written the way every list writer writes: one child record per object.
    ProbeObject a(lw::kClassIDGroup, nullptr);
    ProbeObject b(lw::kClassIDPicture, nullptr);
    a.SetOrigin(5, 6);
    b.SetOrigin(7, 8);
    CDDArchive root(true, lw::kPackageTypeInline, lw::CDDString());
    std::vector<CFTComponent *> written = {&a, &b};
    root.BeginArrayData();
    for (CFTComponent *c : written) {
        CDDArchive child(&root, c, &written);
        root.SetData(lw::key_Components, child);
    }
    root.EndArrayData(lw::key_Components);

    CDDArchive readRoot(false, lw::kPackageTypeInline, lw::CDDString());
    ASSERT_TRUE(readRoot.fromXml(root.Dettach().toXml()));
    CDDArchive array(&readRoot, nullptr);
    ASSERT_TRUE(readRoot.GetData(lw::key_Components, array));
    ASSERT_EQ(array.countObjectsInArray(), 2);
    std::vector<CFTComponent *> list;
    for (int i = 0; i < array.countObjectsInArray(); ++i) {
        CDDArchive element(&array, i);
        CFTComponent::SerializeFromArchive(element, &list, nullptr);
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getClassID(), lw::kClassIDGroup);
    EXPECT_EQ(list[1]->getClassID(), lw::kClassIDPicture);
    EXPECT_DOUBLE_EQ(list[1]->GetOriginY(), 8);
    for (CFTComponent *c : list) {
        delete c;
    }
}
