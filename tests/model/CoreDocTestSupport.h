#pragma once
// Fixtures of the core-document tests: a small design object that records the per-label calls
// it gets and counts live instances, a group of them, a recording window controller, and the
// factory registration that lets side copies read the small object back.

#include "CDDArchive.h"
#include "CDDVariant.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "FTComponentFactory.h"
#include "FTKeyValueObserver.h"
#include "FTModelHooks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lwtest {

// Every call a TestObject gets, in order, as "<tag> <call>".
inline QStringList &callLog()
{
    static QStringList log;
    return log;
}

class TestObject : public lw::CFTComponent
{
public:
    // Stored under the class ID of the photo-title field, which no core-document test reads.
    static constexpr int kClassID = lw::kClassIDPhotosTitleField;

    explicit TestObject(qint64 tag = 0, bool iterated = false,
                        lw::textCategory category = lw::textCategoryNone)
        : CFTComponent(0.0, 0.0, 10.0, 10.0), m_tag(tag), m_iterated(iterated), m_category(category)
    {
        ++liveCount();
    }
    ~TestObject() override { --liveCount(); }

    static int &liveCount()
    {
        static int count = 0;
        return count;
    }

    int getClassID() const override { return kClassID; }
    bool Serialize(const lw::CDDArchive &archive, ComponentList *list) override
    {
        CFTComponent::Serialize(archive, list);
        if (archive.isStoring()) {
            archive.SetData(lw::key_StartNumber, static_cast<long long>(m_tag));
            archive.SetData(lw::key_TextCategory, m_category);
            archive.SetData(lw::key_Enabled, m_iterated);
        } else {
            long long tag = 0;
            if (archive.GetData(lw::key_StartNumber, &tag)) {
                m_tag = tag;
            }
            archive.GetData(lw::key_TextCategory, &m_category);
            archive.GetData(lw::key_Enabled, &m_iterated);
        }
        return true;
    }

    bool haveIterator() const override { return m_iterated; }
    void Reset() override { record(QStringLiteral("Reset")); }
    void Clear() override { record(QStringLiteral("Clear")); }
    void SetValue(int labelIndex) override
    {
        record(QStringLiteral("SetValue %1").arg(labelIndex));
    }
    void SetValue2(const lw::CDDVariant &value) override
    {
        variants.push_back(value);
        record(QStringLiteral("SetValue2"));
    }
    lw::textCategory GetTextCategory() const override { return m_category; }
    void Draw(const lw::CDDDrawer *, bool selected, bool highlighted, bool forOutput) override
    {
        record(QStringLiteral("Draw %1%2%3")
                   .arg(int(selected))
                   .arg(int(highlighted))
                   .arg(int(forOutput)));
    }

    qint64 tag() const { return m_tag; }
    std::vector<lw::CDDVariant> variants;

private:
    void record(const QString &call) { callLog() << QStringLiteral("%1 %2").arg(m_tag).arg(call); }

    qint64 m_tag = 0;
    bool m_iterated = false;
    lw::textCategory m_category = lw::textCategoryNone;
};

// A group that owns its members and answers them for per-label values.
class TestGroup : public TestObject
{
public:
    explicit TestGroup(qint64 tag, ComponentList members) : TestObject(tag), m_members(members) {}
    ~TestGroup() override
    {
        for (CFTComponent *member : m_members) {
            delete member;
        }
    }
    ComponentList GetRespondingComponents(lw::ft_situation situation) override
    {
        if (situation != lw::ftSituationContent) {
            return {this};
        }
        ComponentList result;
        for (CFTComponent *member : m_members) {
            for (CFTComponent *r : member->GetRespondingComponents(situation)) {
                result.push_back(r);
            }
        }
        return result;
    }

private:
    ComponentList m_members;
};

// Records the will/did notices of the main window's controller or document.
class RecordingObserver : public lw::FTKeyValueObserver
{
public:
    void willChangeValueForKey(const QString &key) override
    {
        log << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const QString &key) override { log << QStringLiteral("did ") + key; }
    QStringList log;
};

// Installs the observers as the main window's controller and document while it lives.
class ScopedMainWindow
{
public:
    ScopedMainWindow(RecordingObserver &controller, RecordingObserver &document)
    {
        lw::FTModelHooks::setMainWindowController(&controller);
        lw::FTModelHooks::setMainWindowDocument(&document);
    }
    ~ScopedMainWindow()
    {
        lw::FTModelHooks::setMainWindowController(nullptr);
        lw::FTModelHooks::setMainWindowDocument(nullptr);
    }
    ScopedMainWindow(const ScopedMainWindow &) = delete;
    ScopedMainWindow &operator=(const ScopedMainWindow &) = delete;
};

// Lets the reading factory build TestObjects while it lives (a maker the factory had for that
// class ID stays replaced in this process).
class ScopedTestObjectClass
{
public:
    ScopedTestObjectClass() : m_hadMaker(lw::FTComponentFactory::isRegistered(TestObject::kClassID))
    {
        lw::FTComponentFactory::registerClass(TestObject::kClassID,
                                              [](lw::CFTComponent *) { return new TestObject(); });
    }
    ~ScopedTestObjectClass()
    {
        if (!m_hadMaker) {
            lw::FTComponentFactory::unregisterClass(TestObject::kClassID);
        }
    }
    ScopedTestObjectClass(const ScopedTestObjectClass &) = delete;
    ScopedTestObjectClass &operator=(const ScopedTestObjectClass &) = delete;

private:
    bool m_hadMaker;
};

// The tags of a list's objects, in list order.
inline std::vector<qint64> tagsOf(const lw::CFTCoreDoc::ComponentList &list)
{
    std::vector<qint64> tags;
    for (const lw::CFTComponent *object : list) {
        tags.push_back(static_cast<const TestObject *>(object)->tag());
    }
    return tags;
}

} // namespace lwtest
