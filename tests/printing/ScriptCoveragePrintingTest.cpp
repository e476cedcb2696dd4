// Addresses in any script print as glyphs: the installed fonts cover Japanese, Chinese, Korean,
// Arabic, Hebrew, Thai, Greek and Cyrillic, and the PDF embeds the fonts that draw them. A
// character no installed font has is reported once per run, naming the text, however many
// labels carry it.

#include "PrintingTestSupport.h"

#include "CALabelPrintingView.h"
#include "DocumentExporter.h"
#include "MissingGlyphReport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace printingtest;
using lw::CALabelPrintingView;
using lw::CAPrintInfo;
using lw::CAPrintingView;

namespace {

// Collects the warnings logged while it lives.
struct WarningLog {
    WarningLog() { s_messages.clear(); s_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    QStringList reports() const
    {
        QStringList out;
        for (const QString &m : s_messages) {
            if (m.startsWith(QStringLiteral("No installed font"))) {
                out.append(m);
            }
        }
        return out;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg) {
            s_messages.append(message);
        }
    }
    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

struct Script {
    const char *name;
    QString text;
    const char *font; // the font that must be embedded for it; null when DejaVu has it
};

const QList<Script> &scripts()
{
    static const QList<Script> list = {
        {"Japanese", QStringLiteral("とうきょう"), "WenQuanYiMicroHei"},
        {"Chinese", QStringLiteral("北京市"), "WenQuanYiMicroHei"},
        {"Korean", QStringLiteral("서울특별시"), "WenQuanYiMicroHei"},
        {"Arabic", QStringLiteral("القاهرة"), nullptr},
        {"Hebrew", QStringLiteral("ירושלים"), nullptr},
        {"Thai", QStringLiteral("กรุงเทพ"), "Garuda"},
        {"Greek", QStringLiteral("Αθήνα"), nullptr},
        {"Cyrillic", QStringLiteral("Москва"), nullptr},
    };
    return list;
}

// Yi syllables: no font of the test machine has them.
const QString kUncovered = QStringLiteral("\uA000\uA001\uA002");

class ScriptCoveragePrinting : public PrintToPdfTest
{
};

TEST_F(ScriptCoveragePrinting, EveryScriptPrintsAsGlyphsAndOnlyTheUncoveredTextIsReportedOnce)
{
    if (!lwtest::hasProgram(QStringLiteral("pdffonts"))) {
        GTEST_SKIP() << "pdffonts missing";
    }
    const SheetGeometry g;
    auto document = makeDocument(g, false, true, false);
    QList<lw::Person> persons;
    for (const Script &s : scripts()) {
        persons.append(personNamed(s.text));
    }
    // Three labels carry the uncovered text: still one report.
    for (int i = 0; i < 3; ++i) {
        persons.append(personNamed(kUncovered));
    }
    CAPrintInfo info;
    info.dictionary.insert(QStringLiteral("StartFrom"), 1);
    CALabelPrintingView view({document.get()}, info, makeLayout(g), persons, true,
                             CAPrintingView::kSideFront);
    view.setCopies(int(persons.size()));

    QString pdf;
    QStringList reports;
    {
        const WarningLog log;
        pdf = print(view);
        reports = log.reports();
    }
    ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
    ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reports.front().contains(kUncovered)) << reports.front().toStdString();
    for (const Script &s : scripts()) {
        EXPECT_FALSE(reports.front().contains(s.text)) << s.name;
    }

    // The fallback fonts are embedded, and the text reads back.
    const lwtest::ProcessResult fonts = lwtest::run(QStringLiteral("pdffonts"), {pdf});
    ASSERT_EQ(fonts.exitCode, 0);
    const QString fontList = QString::fromUtf8(fonts.out);
    QString words;
    for (const Word &w : pdfWords(pdf)) {
        words += w.text + QLatin1Char(' ');
    }
    const QString letters =
        words.normalized(QString::NormalizationForm_KC).remove(QLatin1Char(' '));
    for (const Script &s : scripts()) {
        if (s.font) {
            EXPECT_TRUE(fontList.contains(QLatin1String(s.font))) << s.name << "\n"
                                                                   << fonts.out.toStdString();
        }
        // Right-to-left words come back letter by letter in visual order, Arabic in its
        // contextual forms: compared without spaces, forms folded, in either order.
        QString reversed = s.text;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_TRUE(letters.contains(s.text) || letters.contains(reversed))
            << s.name << ": " << words.toStdString();
    }
}

TEST_F(ScriptCoveragePrinting, ExportsReportTheUncoveredTextToo)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, true, false);
    document->setCurrentPerson(personNamed(kUncovered), true, true, false);
    const lw::DocumentExporter::Options options;
    const lw::CFTCoreDoc &core = *document->appDocument();
    for (const lw::DocumentExporter::Format format :
         {lw::DocumentExporter::Format::PDF, lw::DocumentExporter::Format::TIFF}) {
        const WarningLog log;
        QString error;
        ASSERT_TRUE(lw::DocumentExporter::exportToFile(core, format, options, 0, false,
                                                       CAPrintInfo(), m_dir.filePath(QStringLiteral("x")),
                                                       &error))
            << error.toStdString();
        const QStringList reports = log.reports();
        ASSERT_EQ(reports.size(), 1) << int(format);
        EXPECT_TRUE(reports.front().contains(kUncovered));
    }
}

} // namespace
