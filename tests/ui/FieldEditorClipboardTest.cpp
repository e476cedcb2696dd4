// The in-place editor's word selection by double click and its clipboard: text copied keeps its
// look through RTF, plain text takes the typing style, damaged RTF falls back to the plain text.
#include "CCFieldEditor.h"
#include "MouseGestures.h"
#include "ui/CCFieldEditorWidget.h"
#include "CDDText.h"
#include "RtfCodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using lw::AttributedString;
using lw::CCFieldEditor;
using lw::CCFieldEditorWidget;
using lw::CDDText;
using RangeFieldEditorClipboard = AttributedString::Range;

namespace {

QFont dejaVu(double size, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

class FieldEditorClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.resize(800, 600);
        m_widget = std::make_unique<CCFieldEditorWidget>(&m_view);
        m_widget->setDocumentTransform(QTransform());
        m_view.show();
        const AttributedString::Attributes plain{{lw::TextAttribute::Font, dejaVu(20.0)}};
        m_text.setString(lw::CDDString(QStringLiteral("Hello wide world")), &plain);
        m_text.startEditing(100.0, 50.0, 400.0, 40.0, lw::textAlignmentLeft, nullptr, false, 0.0,
                            false, false, false);
    }
    void TearDown() override
    {
        m_text.endEditing();
        m_widget.reset();
        CCFieldEditor::hooks() = {};
    }
    CCFieldEditor *editor() const { return m_widget->editor(); }
    // A point on the character, a quarter or three quarters of the way across.
    QPoint pointOn(qsizetype index, double across) const
    {
        const QPointF a = editor()->caretRect(index).center();
        const QPointF b = editor()->caretRect(index + 1).center();
        return m_widget->widgetPoint(a + (b - a) * across).toPoint();
    }
    QString selectedText() const
    {
        const RangeFieldEditorClipboard r = editor()->selectedRange();
        return m_text.getString().getData().mid(r.location, r.length);
    }

    QWidget m_view;
    std::unique_ptr<CCFieldEditorWidget> m_widget;
    CDDText m_text;
};

} // namespace

TEST_F(FieldEditorClipboardTest, DoubleClickSelectsTheWordUnderThePointer)
{
    struct Case {
        qsizetype on;
        const char *word;
    };
    // Either half of a character belongs to that character's word.
    const Case cases[] = {{0, "Hello"}, {3, "Hello"}, {4, "Hello"}, {5, " "},
                          {8, "wide"},  {9, "wide"},  {15, "world"}};
    for (const Case &c : cases) {
        for (const double across : {0.25, 0.75}) {
            SCOPED_TRACE(testing::Message() << c.on << " at " << across);
            lwtest::doubleClick(m_widget.get(), Qt::LeftButton, {}, pointOn(c.on, across));
            EXPECT_EQ(selectedText(), QString::fromLatin1(c.word));
        }
    }
    // Past the end of the text the last word is taken.
    EXPECT_EQ(editor()->wordRangeAt(16), (RangeFieldEditorClipboard{11, 5}));
}

TEST_F(FieldEditorClipboardTest, CopiedTextKeepsItsLookAndPlainTextTakesTheTypingStyle)
{
    // Make "wide" bold, copy it, paste it at the end.
    editor()->setSelectedRange({6, 4});
    AttributedString::Attributes bold{{lw::TextAttribute::Font, dejaVu(20.0, true)}};
    m_text.getContainer()->layoutManager();
    editor()->insertText(AttributedString(QStringLiteral("wide"), bold));
    editor()->setSelectedRange({6, 4});
    editor()->copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("wide"));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));

    editor()->setSelectedRange({16, 0});
    editor()->paste();
    EXPECT_EQ(m_text.getString().getData(), QStringLiteral("Hello wide worldwide"));
    const QFont pasted =
        m_text.getAttributedString().attribute(lw::TextAttribute::Font, 17).value<QFont>();
    EXPECT_TRUE(pasted.bold());

    // Paste and Match Style: the text of the clipboard in the typing style (plain here).
    editor()->setSelectedRange({0, 0});
    editor()->pasteAsPlainText();
    EXPECT_EQ(m_text.getString().getData(), QStringLiteral("wideHello wide worldwide"));
    EXPECT_FALSE(
        m_text.getAttributedString().attribute(lw::TextAttribute::Font, 1).value<QFont>().bold());
}

TEST_F(FieldEditorClipboardTest, DamagedRtfFallsBackToThePlainText)
{
    auto *data = new QMimeData;
    data->setText(QStringLiteral("plain"));
    data->setData(QStringLiteral("text/rtf"), QByteArrayLiteral("not rtf at all"));
    QGuiApplication::clipboard()->setMimeData(data);
    editor()->setSelectedRange({0, 5});
    editor()->paste();
    EXPECT_EQ(m_text.getString().getData(), QStringLiteral("plain wide world"));
}
