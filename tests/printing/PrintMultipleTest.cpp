// The print-lists window's logic: the table of print lists (default names, unique names, the
// current list saved before another is shown), the editing table, the four modes over stores
// on private files (OK writes the mode's file, Cancel writes nothing), the current list kept
// across runs, and the three files as plistlib reads them after OK.
#include "CALocalContactBase.h"
#include "CAPrintListArray.h"
#include "CAPrintMultipleController.h"
#include "CASenderList.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using namespace lw;

// A file that cannot be opened yields a marker instead of empty bytes, so a missing file and an
// empty one compare as different.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList names(const QList<Person> &persons)
{
    QStringList result;
    for (const Person &person : persons) {
        result << person.stringValue(kABLastNameProperty);
    }
    return result;
}

// Builds new Person objects on each call, so two calls with the same names test equality by
// content and not by identity.
QList<Person> persons(const QStringList &lastNames)
{
    QList<Person> result;
    for (const QString &name : lastNames) {
        result << printingtest::personNamed(name);
    }
    return result;
}

class PrintMultipleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString dir = QDir::homePath() + QStringLiteral("/print-multiple");
        // Each test starts without list files; anything a previous test stored in this folder
        // would otherwise be loaded or compared.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        m_lists = std::make_unique<CAPrintListArray>(dir + QStringLiteral("/lists.plist"));
        m_senders = std::make_unique<CASenderList>(dir + QStringLiteral("/senders.plist"));
        m_localBase = std::make_unique<CALocalContactBase>(dir + QStringLiteral("/recipients.plist"));
        // One sender is there from the start, so tests can tell an addition (two senders) from an
        // untouched list (one). It is set in memory only; tests that need the file store it
        // themselves.
        m_senders->personListDict()->replacePersonList(persons({QStringLiteral("Sender")}));
        // The controller gets plain pointers; the fixture keeps ownership of the three stores.
        m_controller = std::make_unique<CAPrintMultipleController>(
            CAPrintMultipleController::Stores{m_lists.get(), m_senders.get(), m_localBase.get()});
    }

    // Replaces the lists in memory and leaves the file alone; a test that needs them on disk calls
    // store() afterwards.
    void setLists(const QStringList &listNames)
    {
        while (m_lists->count() > 0) {
            m_lists->removePrintListAt(0);
        }
        for (const QString &name : listNames) {
            // Inserting at count() appends. The new list is then the last one, which is the row
            // renamed next.
            m_lists->insertPrintListAt(m_lists->count());
            m_lists->renamePrintListAt(m_lists->count() - 1, name);
        }
    }

    QStringList listNames() const
    {
        QStringList result;
        for (int i = 0; i < m_lists->count(); ++i) {
            result << m_lists->getPrintListNameAt(i);
        }
        return result;
    }

    std::unique_ptr<CAPrintListArray> m_lists;
    std::unique_ptr<CASenderList> m_senders;
    std::unique_ptr<CALocalContactBase> m_localBase;
    // Declared last so that it is destroyed first, while the stores it points to still exist.
    std::unique_ptr<CAPrintMultipleController> m_controller;
};

// Adding, renaming and removing lists in the table: names, the row selected and current.
TEST_F(PrintMultipleTest, ListTableNamesAndCurrentList)
{
    enum Op { Add, Rename, Remove };
    struct Case {
        const char *name;
        QStringList before;
        // The row selected before the operation; -1 stands for no selection.
        int selected;
        Op op;
        const char *newName;
        QStringList after;
        // The current index expected afterwards, which is also the expected row, except after
        // removing without a selection. Rename cases do not check it.
        int current;
    };
    const QString p1 = QStringLiteral("Print List 1");
    const QString p2 = QStringLiteral("Print List 2");
    const QString family = QStringLiteral("Family");
    // A new list goes in after the selected row and takes the first free default name. With only
    // "Print List 2" present and row 0 selected, "Print List 1" is free and lands at index 1; with
    // row 2 of five selected, the new list gets index 3.
    const Case cases[] = {
        {"add after two defaults", {p1, p2}, 1, Add, "", {p1, p2, QStringLiteral("Print List 3")}, 2},
        {"add fills the first gap", {p2}, 0, Add, "", {p2, p1}, 1},
        {"search restarts", {p2, p1}, -1, Add, "", {p2, p1, QStringLiteral("Print List 3")}, 2},
        {"add into none", {}, -1, Add, "", {p1}, 0},
        {"add after the third of five",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
          QStringLiteral("E")},
         2, Add, "",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), p1, QStringLiteral("D"),
          QStringLiteral("E")},
         3},
        {"rename to a taken name", {family, p1}, 1, Rename, "Family", {family, QStringLiteral("Family(2)")}, 1},
        {"rename past (2)", {family, QStringLiteral("Family(2)"), p1}, 2, Rename, "Family",
         {family, QStringLiteral("Family(2)"), QStringLiteral("Family(3)")}, 2},
        {"rename to its own name", {family, p1}, 0, Rename, "Family", {family, p1}, 0},
        {"rename to empty", {family, p1}, 0, Rename, "", {QString(""), p1}, 0},
        {"remove the last", {family, p1}, 1, Remove, "", {family}, 0},
        {"remove the first", {family, p1}, 0, Remove, "", {p1}, 0},
        {"remove the only one", {family}, 0, Remove, "", {}, -1},
        {"remove without selection", {family}, -1, Remove, "", {family}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLists(c.before);
        // A case without a selection still has list 0 as its current one, which is why "remove
        // without selection" expects current 0 but selected row -1.
        m_lists->setCurrentPrintListIndex(c.selected < 0 ? 0 : c.selected);
        // windowDidBecomeKey is left out on purpose of the count: it would make a first list, and
        // "add into none" would then end with two.
        ASSERT_TRUE(m_controller->prepare(CAPrintMultipleController::kPrintLists, nullptr, -1));
        CAPrintListArrayTableController &table = m_controller->printListArrayTableController();
        table.selectRow(c.selected);
        switch (c.op) {
        case Add:
            table.btnAdd();
            break;
        case Rename:
            table.rename(c.selected, QString::fromUtf8(c.newName));
            break;
        case Remove:
            table.btnRemove();
            break;
        }
        EXPECT_EQ(listNames(), c.after);
        if (c.op != Rename) {
            EXPECT_EQ(m_lists->currentPrintListIndex(), c.current);
            // Removing without a selection leaves none.
            EXPECT_EQ(table.selectedRow(), c.op == Remove && c.selected < 0 ? -1 : c.current);
        }
        const auto shown = m_controller->printListTableController().printListDict();
        // The editing table must show a list exactly when one exists, so removing the only list
        // has to clear it rather than leave the removed one on show.
        EXPECT_EQ(shown != nullptr, !c.after.isEmpty());
        if (shown) {
            EXPECT_EQ(shown->name(), m_lists->getPrintListNameAt(m_lists->currentPrintListIndex()));
        }
        // Ends the session before the next case prepares a new one. Cancel also puts the lists
        // back to what the file holds, so each case fills them again.
        m_controller->btnCancel();
    }
    // Row 7 lies past the end; the table answers with a fixed text instead of failing.
    EXPECT_EQ(m_controller->printListArrayTableController().nameAt(7), QStringLiteral("unexisting row"));
}

// Edits of one list are saved into it before another list is shown, and reach the file on OK.
TEST_F(PrintMultipleTest, SwitchingListsKeepsEditsUntilOK)
{
    setLists({QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_TRUE(m_lists->store());
    // The bytes before any edit, compared again below once both lists have been changed in memory.
    const QByteArray stored = fileBytes(m_lists->path());
    m_lists->setCurrentPrintListIndex(0);
    m_controller->prepare(CAPrintMultipleController::kPrintLists, nullptr, -1);
    m_controller->windowDidBecomeKey();
    m_controller->btnAddPerson(persons({QStringLiteral("Ode"), QStringLiteral("Ash")}));
    // Selecting another row is what saves the edits: Ode and Ash go into list A here, and the next
    // person added goes into B.
    m_controller->printListArrayTableController().selectRow(1);
    m_controller->btnAddPerson(persons({QStringLiteral("Bee")}));
    EXPECT_EQ(names(m_lists->getPrintListAt(0)), QStringList({"Ode", "Ash"}));
    EXPECT_EQ(fileBytes(m_lists->path()), stored); // nothing written before OK

    EXPECT_EQ(m_controller->btnOK(), CAPrintMultipleController::kOK);
    EXPECT_TRUE(m_controller->storeSucceeded());
    // A second array on the same path reads only what OK wrote, so state left in m_lists cannot
    // make the checks pass.
    CAPrintListArray reread(m_lists->path());
    reread.load();
    ASSERT_EQ(reread.count(), 2);
    EXPECT_EQ(names(reread.getPrintListAt(0)), QStringList({"Ode", "Ash"}));
    EXPECT_EQ(names(reread.getPrintListAt(1)), QStringList({"Bee"}));
}

// The editing table: equal persons added once, removal's new selection, sorting.
TEST_F(PrintMultipleTest, EditingTableAddRemoveSort)
{
    setLists({});
    // Without windowDidBecomeKey no list has been made yet, so the first addPersons call has to
    // create one itself.
    m_controller->prepare(CAPrintMultipleController::kPrintLists, nullptr, -1);
    CAPrintListTableController &editor = m_controller->printListTableController();
    const QList<Person> three = persons({"Cox", "Abel", "Berg"});
    // No list yet: adding makes "Print List 1" first.
    EXPECT_EQ(editor.addPersons(three), 3);
    EXPECT_EQ(listNames(), QStringList({"Print List 1"}));
    EXPECT_EQ(editor.selectedRow(), 0);
    // Clearing the selection first makes it visible that adding only known persons selects
    // nothing.
    editor.deselectAll();
    // The result counts the persons really added, not those passed in, so three duplicates give 0.
    EXPECT_EQ(editor.addPersons(persons({"Cox", "Abel", "Berg"})), 0); // equal persons
    EXPECT_EQ(editor.selectedRow(), -1);
    EXPECT_EQ(names(editor.content()), QStringList({"Cox", "Abel", "Berg"}));

    editor.addPersons(persons({"Dahl", "Eck"}));
    // Rows 3 and 4 are Dahl and Eck. Once they are gone row 3 no longer exists, so the selection
    // falls back to row 2, the last one left.
    editor.setSelectedRows({3, 4});
    editor.removeSelectedPersons();
    EXPECT_EQ(names(editor.content()), QStringList({"Cox", "Abel", "Berg"}));
    EXPECT_EQ(editor.selectedRow(), 2);
    editor.deselectAll();
    // With nothing selected nobody is removed, but the selection still moves to the last row.
    editor.removeSelectedPersons();
    EXPECT_EQ(editor.content().size(), 3);
    EXPECT_EQ(editor.selectedRow(), 2);

    // By last name (18), the selected person follows its row; "From Source" keeps the order.
    editor.selectRow(0); // Cox
    editor.changeSorting(18);
    EXPECT_EQ(names(editor.content()), QStringList({"Abel", "Berg", "Cox"}));
    // Cox was selected in row 0 and sorts last of the three.
    EXPECT_EQ(editor.selectedRow(), 2);
    EXPECT_EQ(editor.printListDict()->sortingValue(), 18);
    // -1 drops the sorting without restoring the earlier order: the rows stay as last sorted.
    // Aaron, added next, goes to the end although the name would sort first.
    editor.changeSorting(-1);
    EXPECT_TRUE(editor.isSortingEntryChecked(-1));
    EXPECT_FALSE(editor.isSortingEntryChecked(kUnsortedSortingValue));
    editor.addPersons(persons({"Aaron"}));
    EXPECT_EQ(names(editor.content()), QStringList({"Abel", "Berg", "Cox", "Aaron"}));
}

// The four modes over fake stores: what the window shows, what OK stores and that Cancel
// stores nothing and leaves the lists as the files hold them.
TEST_F(PrintMultipleTest, ModeTable)
{
    struct Case {
        int mode;
        const char *title;
        bool table;
        bool localBaseOffered;
        // An index into paths below, used to tell which one of the three files OK may change.
        int fileChangedOnOK; // 0 lists, 1 senders, 2 own recipients
    };
    const Case cases[] = {
        {1, "Print List", true, true, 0},
        {2, "Print List", true, true, 0},
        {3, "Sender", false, true, 1},
        {4, "My Recipients", false, false, 2},
    };
    // Cancel has to run before OK. The OK pass in mode 3 stores a second sender, and the Cancel
    // checks below expect exactly one.
    for (const bool confirm : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.mode) + (confirm ? " OK" : " Cancel"));
            setLists({QStringLiteral("Family")});
            m_lists->setCurrentPrintListIndex(0);
            // All three stores are written first, so the files match memory and a later difference
            // can only come from this session.
            ASSERT_TRUE(m_lists->store());
            ASSERT_TRUE(m_senders->store());
            ASSERT_TRUE(m_localBase->store());
            const QString paths[] = {m_lists->path(), m_senders->path(), m_localBase->path()};
            QByteArray before[3];
            for (int i = 0; i < 3; ++i) {
                before[i] = fileBytes(paths[i]);
            }
            ASSERT_TRUE(m_controller->prepare(c.mode, nullptr, -1));
            m_controller->windowDidBecomeKey();
            EXPECT_EQ(m_controller->title(), QString::fromUtf8(c.title));
            EXPECT_EQ(m_controller->showsPrintListTable(), c.table);
            EXPECT_EQ(m_controller->offersLocalBase(), c.localBaseOffered);
            // Mode 2 differs from mode 1 only at the start: once its new list is made, the
            // controller goes on as mode 1.
            EXPECT_EQ(m_controller->mode(), c.mode == 2 ? 1 : c.mode);
            // Mode 2 starts with a new list after the current one.
            EXPECT_EQ(m_lists->count(), c.mode == 2 ? 2 : 1);
            // In mode 2 this goes into the newly made list and not into "Family".
            m_controller->btnAddPerson(persons({QStringLiteral("Added")}));
            // Changes the sorting value as well as the persons, so the Cancel checks can notice if
            // either leaked into a store.
            m_controller->printListTableController().changeSorting(17);
            const int answer = confirm ? m_controller->btnOK() : m_controller->btnCancel();
            EXPECT_EQ(answer, confirm ? 2 : 0);
            // Mode 0 means that no session is open; both buttons return to it.
            EXPECT_EQ(m_controller->mode(), 0);
            for (int i = 0; i < 3; ++i) {
                // The two sides are equal only if exactly the mode's own file changed, and only on
                // OK. For mode 3 with OK, index 1 must differ while 0 and 2 stay the same; with
                // Cancel none may differ.
                EXPECT_EQ(fileBytes(paths[i]) != before[i], confirm && i == c.fileChangedOnOK)
                    << i;
            }
            if (!confirm) {
                // In mode 2 this also shows that the extra list made on opening is gone again.
                EXPECT_EQ(listNames(), QStringList({"Family"}));
                EXPECT_TRUE(m_lists->getPrintListAt(0).isEmpty());
                EXPECT_NE(m_senders->personListDict()->sortingValue(), 17);
                EXPECT_NE(m_localBase->personListDict()->sortingValue(), 17);
                EXPECT_EQ(m_senders->personListDict()->personList().size(), 1);
            }
            // The stores as a fresh run reads them.
            m_lists->load();
            m_senders->load();
            m_localBase->load();
        }
    }
    // An unknown mode is refused and opens no session, so the mode stays 0.
    EXPECT_FALSE(m_controller->prepare(5, nullptr, -1));
    EXPECT_EQ(m_controller->mode(), 0);
}

// A list file that cannot be written: OK still ends the window, but says the store failed.
TEST_F(PrintMultipleTest, UnwritableFileIsReportedOnOK)
{
    // A regular file stands where the folder should be. Unlike missing permissions, this stops the
    // write even for a privileged user.
    const QString blocker = QDir::homePath() + QStringLiteral("/print-multiple/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CAPrintListArray lists(blocker + QStringLiteral("/lists.plist")); // a folder that is a file
    // Only the lists are unwritable; the other two stores are the fixture's own.
    CAPrintMultipleController controller({&lists, m_senders.get(), m_localBase.get()});
    controller.prepare(CAPrintMultipleController::kNewPrintList, nullptr, -1);
    controller.windowDidBecomeKey();
    controller.btnAddPerson(persons({QStringLiteral("Ode")}));
    EXPECT_EQ(controller.btnOK(), CAPrintMultipleController::kOK);
    EXPECT_FALSE(controller.storeSucceeded());
    EXPECT_EQ(lists.count(), 1); // the edits stay in memory
}

// Opening in mode 1 without any list makes one, once.
TEST_F(PrintMultipleTest, FirstShowWithoutListsMakesOne)
{
    setLists({});
    m_controller->prepare(CAPrintMultipleController::kPrintLists, nullptr, -1);
    m_controller->windowDidBecomeKey();
    // A window becomes key each time the user returns to it, so the second call must not make
    // another list.
    m_controller->windowDidBecomeKey();
    EXPECT_EQ(listNames(), QStringList({"Print List 1"}));
    ASSERT_TRUE(m_controller->printListTableController().printListDict());
    m_controller->btnCancel();
    // Cancel returns to the file's state, and no list was ever stored in this test.
    EXPECT_EQ(m_lists->count(), 0); // nothing in the file
}

// The current list is kept in the user defaults and comes back in the next run.
TEST_F(PrintMultipleTest, CurrentListSurvivesRestart)
{
    UserDefaults defaults(QDir::homePath() + QStringLiteral("/print-multiple/defaults.plist"));
    setLists({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ASSERT_TRUE(m_lists->store());
    // The defaults must be attached before the index is set, so that the new index is recorded in
    // them; save() then puts it on disk.
    m_lists->setIndexDefaults(&defaults);
    m_lists->setCurrentPrintListIndex(2);
    ASSERT_TRUE(defaults.save());

    UserDefaults reread(defaults.filePath());
    CAPrintListArray next(m_lists->path());
    next.load();
    // Loading the lists alone chooses none. The stored index takes effect only when the defaults
    // are attached on the next line.
    EXPECT_EQ(next.currentPrintListIndex(), -1);
    next.setIndexDefaults(&reread);
    EXPECT_EQ(next.currentPrintListIndex(), 2);
    ASSERT_TRUE(next.currentPrintListDict());
    EXPECT_EQ(next.currentPrintListDict()->name(), QStringLiteral("C"));

    // A stored index past the lists (one was removed elsewhere) names the last list.
    reread.setInteger(kCurrentPrintListIndexKey, 9);
    CAPrintListArray fewer(m_lists->path());
    fewer.load();
    fewer.setIndexDefaults(&reread);
    // Three lists have the indexes 0 to 2, so the stored 9 is brought down to 2.
    EXPECT_EQ(fewer.currentPrintListIndex(), 2);
}

// What OK writes in modes 1, 3 and 4, as plistlib reads the three files.
TEST_F(PrintMultipleTest, PlistlibReadsTheThreeFiles)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not available";
    }
    setLists({});
    m_controller->prepare(CAPrintMultipleController::kNewPrintList, nullptr, -1);
    m_controller->windowDidBecomeKey();
    // The new list is the only one and so sits in row 0. It is renamed while the session is open,
    // so OK stores the name together with the persons.
    m_controller->printListArrayTableController().rename(0, QStringLiteral("Family"));
    m_controller->btnAddPerson(persons({"Cox", "Abel", "Berg"}));
    // Each session is ended with OK before the next prepare, since OK writes only the file of the
    // mode it closes.
    m_controller->btnOK();
    m_controller->prepare(CAPrintMultipleController::kSenders, nullptr, 0);
    // Joins the sender from SetUp, so the file must list "Sender" before "Home".
    m_controller->btnAddPerson(persons({"Home"}));
    m_controller->btnOK();
    m_controller->prepare(CAPrintMultipleController::kLocalBase, nullptr, -1);
    m_controller->btnAddPerson(persons({"Near", "Far"}));
    // Sorting by last name turns Near, Far into Far, Near. The file must hold both the sorted
    // order and the value 18.
    m_controller->printListTableController().changeSorting(18);
    m_controller->btnOK();

    // The persons are stored as vCard data. The pattern takes the text between "N:" at the start
    // of a line and the first semicolon, which is the last name. The doubled backslash leaves the
    // escape for Python's regular expression to read.
    const QString script = QStringLiteral(
        "import plistlib, sys, re\n"
        "p = [plistlib.load(open(f, 'rb')) for f in sys.argv[1:]]\n"
        "def n(ps): return [re.search(rb'\\nN:([^;]*);', x['personData']).group(1).decode()"
        " for x in ps]\n"
        "for l in p[0]['PrintListArray']:\n"
        "    print(l['Name'], l['Sort'], n(l['Persons']))\n"
        "print(n(p[1]['SenderList']))\n"
        "print(n(p[2]['LocalContactBase']), p[2]['LocalContactBaseSortingValue'])\n");
    // The order of the paths matters: with -c, sys.argv[0] is "-c" itself, so the three files
    // become p[0], p[1] and p[2] in the script.
    const lwtest::ProcessResult result = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), script, m_lists->path(), m_senders->path(), m_localBase->path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // "Family" keeps the order in which its persons were added, as that session chose no sorting;
    // only the recipients were sorted.
    EXPECT_EQ(result.out, QByteArray("Family 134 ['Cox', 'Abel', 'Berg']\n"
                                     "['Sender', 'Home']\n"
                                     "['Far', 'Near'] 18\n"));
}

} // namespace
