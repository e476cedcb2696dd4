// Reading layout and paper resources from XML text: the value grammar, repeated elements,
// fold lines and models, and refusal of malformed entries while the others are kept.
#include "FTDocumentTypes.h"
#include "LayoutResourceReader.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;

LayoutList read(const QByteArray &layouts, documentType type = documentTypeLabel)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<Layouts>\n" + layouts + "\n</Layouts>\n";
    QString error;
    const std::optional<LayoutResourceReader::Node> root = LayoutResourceReader::parse(xml, &error);
    EXPECT_TRUE(root) << error.toStdString();
    return root ? LayoutResourceReader::readLayouts(*root, type, QStringLiteral("test"))
                : LayoutList();
}

QByteArray layoutResource(const QByteArray &id, const QByteArray &label, const QByteArray &extra = {})
{
    return "<Layout><ID>" + id + "</ID>" + extra + "<Labels><Label>" + label +
           "</Label></Labels></Layout>";
}

const QByteArray kLabel = "<Width>2.625in</Width><Height>1in</Height>";

TEST(LayoutResource, LengthsCarryTheirUnit)
{
    const LayoutList inches = read(layoutResource("a", kLabel));
    ASSERT_EQ(inches.size(), 1);
    EXPECT_FLOAT_EQ(inches[0]->getWidth(), 189.0f);
    EXPECT_EQ(inches[0]->Units(), 1);

    const LayoutList millimetres =
        read(layoutResource("b", "<Width>66.675</Width><Height>25.4mm</Height>"));
    ASSERT_EQ(millimetres.size(), 1);
    EXPECT_NEAR(millimetres[0]->getWidth(), 189.0f, 1e-3);
    EXPECT_NEAR(millimetres[0]->getHeight(), 72.0f, 1e-3);
    EXPECT_EQ(millimetres[0]->Units(), 0);
}

TEST(LayoutResource, ReadsEveryFieldOfALayout)
{
    const LayoutList list = read(R"(
  <layout attr="ignored">
    <MANUFACTURER>Avery</MANUFACTURER>
    <ID>5160</ID>
    <Category>Mail</Category>
    <Description>Address labels</Description>
    <Continuous>hEiGhT</Continuous>
    <PageSize>Other</PageSize>
    <PageWidth>8.5in</PageWidth>
    <PageHeight>11in</PageHeight>
    <PrintRotation>90</PrintRotation>
    <Unknown>ignored</Unknown>
    <Labels>
      <Label>
        <LabelType>1</LabelType>
        <LabelDescription>first</LabelDescription>
        <BackgroundFile>bg.png</BackgroundFile>
        <Width>2.625in</Width><Height>1in</Height><CornerRadius>0.0625in</CornerRadius>
        <LeftMargin>0.15625in</LeftMargin><TopMargin>0.5in</TopMargin>
        <Columns>3</Columns><Rows>10</Rows><HSpace>0.15625in</HSpace><VSpace></VSpace>
        <IsEllipse>2</IsEllipse><IsHorizontal>0</IsHorizontal>
        <WinHeight>1in</WinHeight>
        <SizeGroup>Custom</SizeGroup>
        <FoldLines>
          <Line><X1>1in</X1><Y1>0</Y1><X2>1in</X2><Y2>1in</Y2><Comment>x</Comment></Line>
          <Line><X1>2in</X1><X2>2in</X2></Line>
          <Line><Y1>5</Y1></Line>
        </FoldLines>
      </Label>
      <Label><Width>1in</Width><Height>1in</Height></Label>
    </Labels>
    <Models><Model><Description>5260</Description><Other>x</Other></Model></Models>
    <Models><Model><Description>8160</Description><Description>8460</Description></Model></Models>
  </layout>)");
    ASSERT_EQ(list.size(), 1);
    const CATemplateFormat &l = *list[0];
    EXPECT_EQ(l.Manufacturer(), QStringLiteral("Avery"));
    EXPECT_EQ(l.ID(), QStringLiteral("5160"));
    EXPECT_EQ(l.Category(), QStringLiteral("Mail"));
    EXPECT_EQ(l.Description(), QStringLiteral("Address labels"));
    EXPECT_EQ(l.continuous(), 2);
    EXPECT_EQ(l.PageSize(), QStringLiteral("Other"));
    EXPECT_FLOAT_EQ(l.PageWidth(), 612.0f);
    EXPECT_FLOAT_EQ(l.PageHeight(), 792.0f);
    EXPECT_FLOAT_EQ(l.PrintRotation(), 90.0f);
    EXPECT_TRUE(l.isPredef());
    EXPECT_EQ(l.labelCount(), 2);
    EXPECT_EQ(l.getDocumentType(), documentTypeLabel); // the resource's type, not LabelType
    EXPECT_EQ(l.labelAtIndex(0)->description(), QStringLiteral("first"));
    EXPECT_EQ(l.BackgroundFile(), QStringLiteral("bg.png"));
    EXPECT_FLOAT_EQ(l.getCornerRadius(), 4.5f);
    EXPECT_FLOAT_EQ(l.getLeftMargin(), 11.25f);
    EXPECT_FLOAT_EQ(l.getTopMargin(), 36.0f);
    EXPECT_EQ(l.getColumns(), 3);
    EXPECT_EQ(l.getRows(), 10);
    EXPECT_FLOAT_EQ(l.getHSpace(), 11.25f);
    EXPECT_EQ(l.getVSpace(), 0.0f);
    EXPECT_TRUE(l.isEllipse());
    EXPECT_FALSE(l.isHorizontal());
    EXPECT_TRUE(l.hasWindow());
    EXPECT_FLOAT_EQ(l.getWinHeight(), 72.0f);
    EXPECT_FLOAT_EQ(l.getWinWidth(), 311.81103515625f);
    EXPECT_EQ(l.sizeGroup(), QStringLiteral("Custom"));
    // The second line takes its missing Y1 and Y2 from the first; the third has no X1.
    EXPECT_EQ(l.getFoldLines(), (FoldLineList{{72, 0, 72, 72}, {144, 0, 144, 72}}));
    EXPECT_EQ(*l.modelsArray(), (QStringList{QStringLiteral("5260"), QStringLiteral("8160"),
                                             QStringLiteral("8460")}));
}

TEST(LayoutResource, LaterValuesOverwriteAndTheLastUnitWins)
{
    const LayoutList list = read("<Layout><ID>a</ID><ID>b</ID><PageWidth>100</PageWidth>"
                                 "<Labels><Label><Width>1in</Width><Height>1in</Height></Label>"
                                 "</Labels><PageHeight>200</PageHeight><Continuous>Width"
                                 "</Continuous><Continuous>roll</Continuous></Layout>");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->ID(), QStringLiteral("b"));
    EXPECT_EQ(list[0]->Units(), 0);
    EXPECT_EQ(list[0]->continuous(), 0);
}

TEST(LayoutResource, MalformedEntriesAreRefusedAndTheRestIsKept)
{
    struct Case {
        const char *what;
        QByteArray entry;
        const char *reason;
    };
    const Case cases[] = {
        {"no ID", layoutResource("", kLabel), "it has no ID"},
        {"no label", "<Layout><ID>x</ID><Labels></Labels></Layout>", "it has no label"},
        {"width is no number", layoutResource("x", "<Width>wide</Width><Height>1in</Height>"),
         "Width is no length"},
        {"zero height", layoutResource("x", "<Width>1in</Width><Height>0</Height>"),
         "the label size is not positive"},
        {"negative width", layoutResource("x", "<Width>-1in</Width><Height>1in</Height>"),
         "the label size is not positive"},
        {"columns without rows", layoutResource("x", kLabel + "<Columns>3</Columns>"), "is broken"},
        {"negative rows", layoutResource("x", kLabel + "<Columns>3</Columns><Rows>-2</Rows>"), "is broken"},
        {"rows are no integer", layoutResource("x", kLabel + "<Columns>3</Columns><Rows>ten</Rows>"),
         "Rows is no integer"},
        {"labels going backwards",
         layoutResource("x", kLabel + "<Columns>3</Columns><Rows>1</Rows><HSpace>-3in</HSpace>"),
         "do not advance"},
        {"negative radius", layoutResource("x", kLabel + "<CornerRadius>-1</CornerRadius>"),
         "corner radius is negative"},
        {"huge number",
         layoutResource("x", "<Width>9" + QByteArray(60, '9') + "</Width><Height>1</Height>"),
         "out of range"},
        {"broken fold line", layoutResource("x", kLabel + "<FoldLines><L><X1>?</X1></L></FoldLines>"),
         "X1 is no length"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::WarningCatcher catcher;
        const LayoutList list = read(layoutResource("before", kLabel) + c.entry + layoutResource("after", kLabel));
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0]->ID(), QStringLiteral("before"));
        EXPECT_EQ(list[1]->ID(), QStringLiteral("after"));
        ASSERT_EQ(catcher.warnings().size(), 1);
        EXPECT_TRUE(catcher.warnings()[0].startsWith(QStringLiteral("test: layout 2 ")))
            << catcher.warnings()[0].toStdString();
        EXPECT_TRUE(catcher.warnings()[0].contains(QLatin1String(c.reason)))
            << catcher.warnings()[0].toStdString();
    }
}

// Whether a value counts as a number is decided by how its text starts.
TEST(LayoutResource, ValuesAreNumbersByTheirLeadingCharacters)
{
    struct Case {
        QByteArray element;
        QByteArray text;
        bool accepted;
    };
    const Case cases[] = {
        {"Width", ".5in", true},
        {"Width", "5-", true},
        {"Width", "2", true},
        {"Width", " 1in", false},
        {"Width", ".", false},
        {"Width", "in", false},
        {"Rows", " +3", true},
        {"Rows", "\t\n+2", true},
        {"Rows", "", true},
        {"Rows", "+ 3", false},
        {"Rows", ".5", false},
        {"Rows", "x1", false},
        {"PrintRotation", ".5", true},
        {"PrintRotation", " -.5", true},
        {"PrintRotation", "+.", false},
        {"PrintRotation", "..5", false},
        {"PrintRotation", "- 5", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString() + " \"" + c.text.toStdString() + "\"");
        const QByteArray value = "<" + c.element + ">" + c.text + "</" + c.element + ">";
        const bool onLayout = c.element == "PrintRotation";
        // Later values overwrite earlier ones.
        const QByteArray label = "<Width>1in</Width><Height>1in</Height><Columns>1</Columns>"
                                 "<Rows>1</Rows>" +
                                 (onLayout ? QByteArray() : value);
        lwtest::WarningCatcher catcher;
        const LayoutList list = read(layoutResource("x", label, onLayout ? value : QByteArray()));
        EXPECT_EQ(list.size(), c.accepted ? 1 : 0);
    }
}

TEST(LayoutResource, EmptyElementsAndCommentsAreSkipped)
{
    lwtest::WarningCatcher catcher;
    const LayoutList list = read("<!-- note --><Layout/><Layout>   </Layout>" +
                                 layoutResource("a", kLabel, "<Description/><!-- c -->"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Description(), QString(""));
    EXPECT_TRUE(catcher.warnings().isEmpty());
}

TEST(LayoutResource, TextThatIsNoXmlGivesNothing)
{
    for (const QByteArray &text : {QByteArray("<Layouts><Layout>"), QByteArray("plain text"),
                                   QByteArray(), QByteArray("<?xml version=\"1.0\"?>")}) {
        QString error;
        EXPECT_FALSE(LayoutResourceReader::parse(text, &error)) << text.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

void expectSameTree(const LayoutResourceReader::Node &a, const LayoutResourceReader::Node &b,
                    const std::string &where)
{
    EXPECT_EQ(a.name, b.name) << where;
    EXPECT_EQ(a.text, b.text) << where << " " << a.name.toStdString();
    EXPECT_EQ(a.hasContent, b.hasContent) << where << " " << a.name.toStdString();
    ASSERT_EQ(a.children.size(), b.children.size()) << where << " " << a.name.toStdString();
    for (size_t i = 0; i < a.children.size(); ++i) {
        expectSameTree(a.children[i], b.children[i], where);
    }
}

void expectSameAsGeneralReader(const QByteArray &xml, const std::string &where)
{
    QString quickError;
    QString generalError;
    const std::optional<LayoutResourceReader::Node> quick =
        LayoutResourceReader::parse(xml, &quickError);
    const std::optional<LayoutResourceReader::Node> general =
        LayoutResourceReader::parseGeneral(xml, &generalError);
    ASSERT_EQ(bool(quick), bool(general)) << where;
    EXPECT_EQ(quickError, generalError) << where;
    if (quick) {
        expectSameTree(*quick, *general, where);
    }
}

// Whatever path reads a text, the tree (or the refusal) is the one of the general reader.
TEST(LayoutResource, EveryTextReadsAsTheGeneralReaderReadsIt)
{
    const QByteArray texts[] = {
        "<a>  x  <b/>  y</a>",
        "<a>\n  <b>\n </b>  <c>t<!-- c -->u</c>\t</a>\n",
        "<a>  <!--c-->x</a>",
        "<a>x<!--c-->  </a>",
        "<a><!---->  <b\n>v</b ><c /></a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A><b>1in</b><B>2</B></A><!-- end -->\n",
        "<?xml version=\"1.0\"?><a>&gt; x</a>",
        "<a>p > q ] ]></a>",
        "<a attr=\"1\"><b>t</b></a>",
        "<a>\r\n x</a>",
        "<a>caf\xc3\xa9</a>",
        "<a><![CDATA[  x]]></a>",
        "<!DOCTYPE a><a>t</a>",
        "<a><?pi x?>t</a>",
        // Not well-formed: refused both ways.
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "text<a/>",
        "<a>x</a>y",
        "",
        "  \n",
        "<a>]]></a>",
        "<a><!-- x -- y --></a>",
        "<a><!-- x ---></a>",
        "<a>\x01</a>",
        "<a/ >",
        "<1a/>",
        "<x:a/>",
        "<a>caf\xc3</a>",
        "  <?xml version=\"1.0\"?><a/>",
        "<?xml version=\"2.0\"?><a/>",
    };
    for (const QByteArray &text : texts) {
        expectSameAsGeneralReader(text, text.toStdString());
    }
    for (const char *name : {"CV_Labels", "CV_Envelopes", "CV_Postcards", "CV_PageSizes"}) {
        const QByteArray data = LayoutResourceReader::resourceData(QString::fromLatin1(name));
        ASSERT_FALSE(data.isEmpty()) << name;
        expectSameAsGeneralReader(data, name);
    }
}

// Looking one layout up answers what the whole list answers first, or tells that only the whole
// list can answer.
TEST(LayoutResource, FindingOneLayoutAgreesWithReadingThemAll)
{
    const QByteArray entries =
        "<!-- between entries -->" +
        layoutResource("x", "", "<Manufacturer>M</Manufacturer><Description>refused</Description>") +
        layoutResource("x", kLabel,
               "<Manufacturer>N</Manufacturer><Description>other maker</Description>") +
        layoutResource("x", kLabel, "<Manufacturer>M</Manufacturer><Description>first</Description>") +
        layoutResource("x", kLabel, "<Manufacturer>M</Manufacturer><Description>second</Description>") +
        layoutResource("a</ID><ID>b", kLabel, "<Manufacturer>M</Manufacturer>") +
        layoutResource(" y ", kLabel, "<Manufacturer>M</Manufacturer><Description>blank</Description>") +
        "<Layout/>";
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<Layouts>\n" + entries + "\n</Layouts>\n";
    lwtest::WarningCatcher catcher;
    const LayoutList all = read(entries);
    struct Case {
        const char *manufacturer;
        const char *id;
        const char *description; // null: none
    };
    const Case cases[] = {
        {"M", "x", "first"},  {"N", "x", "other maker"}, {"M", " y ", "blank"}, {"M", "y", nullptr},
        {"M", "b", ""},       {"M", "a", nullptr},       {"", "x", nullptr},    {"M", "", nullptr},
        {"M", "x<", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.manufacturer) + "/" + c.id);
        const QString maker = QString::fromLatin1(c.manufacturer);
        const QString id = QString::fromLatin1(c.id);
        std::shared_ptr<CATemplateFormat> expected;
        for (const auto &candidate : all) {
            if (!expected && candidate->Manufacturer() == maker && candidate->ID() == id) {
                expected = candidate;
            }
        }
        const std::optional<std::shared_ptr<CATemplateFormat>> found =
            LayoutResourceReader::findLayout(xml, documentTypeLabel, maker, id);
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(bool(*found), bool(expected));
        ASSERT_EQ(bool(*found), c.description != nullptr);
        if (expected) {
            EXPECT_EQ((*found)->Description(), expected->Description());
            EXPECT_EQ((*found)->Description(), QString::fromLatin1(c.description));
            EXPECT_TRUE(CATemplateFormat::layoutsMatch(**found, *expected));
            EXPECT_EQ((*found)->getDocumentType(), documentTypeLabel);
            EXPECT_TRUE((*found)->isPredef());
        }
    }
    // Only reading everything can tell.
    for (const QByteArray &text :
         {QByteArray("<Layouts>" + layoutResource("x", kLabel, "<!-- c --><Manufacturer>M</Manufacturer>") +
                     "</Layouts>"),
          QByteArray("<Layouts attr=\"1\">" + layoutResource("x", kLabel) + "</Layouts>"),
          QByteArray("<Layouts>" + layoutResource("x", kLabel)), QByteArray()}) {
        EXPECT_FALSE(LayoutResourceReader::findLayout(text, documentTypeLabel, QString(""),
                                                      QStringLiteral("x")))
            << text.toStdString();
    }
}

TEST(LayoutResource, PaperSizesAreReadAndCheckedToo)
{
    const QByteArray xml = "<PageSizes><P><ID>Letter</ID><Width>8.5in</Width><Height>11in</Height>"
                           "</P><P><ID>A4</ID><width>210</width><HEIGHT>297mm</HEIGHT></P>"
                           "<P><Width>1in</Width><Height>1in</Height></P>"
                           "<P><ID>flat</ID><Width>1in</Width></P>"
                           "<P><ID>bad</ID><Width>x</Width><Height>1in</Height></P></PageSizes>";
    lwtest::WarningCatcher catcher;
    const QList<CAPageSizeFormat> papers =
        LayoutResourceReader::readPageSizes(*LayoutResourceReader::parse(xml), QStringLiteral("p"));
    ASSERT_EQ(papers.size(), 2);
    EXPECT_EQ(papers[0].getId(), QStringLiteral("Letter"));
    EXPECT_FLOAT_EQ(papers[0].getWidth(), 612.0f);
    EXPECT_FLOAT_EQ(papers[0].getHeight(), 792.0f);
    EXPECT_NEAR(papers[1].getWidth(), 595.2756f, 1e-3);
    EXPECT_EQ(catcher.warnings().size(), 3);
}

} // namespace
