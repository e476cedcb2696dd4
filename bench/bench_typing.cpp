// A keystroke in a long text: the step between the key and the drawn frame, over texts of 50,
// 500 and 5,000 words (paragraphs of 60 to 140 words, 10 pt DejaVu Sans): the text changes by
// one character (a letter typed, then taken back by Backspace, in turn), and every frame of
// the text is drawn again as the canvas draws it after a key. Three shapes:
//   TextBox        one text box of a page's size (Insert > Text Box): what does not fit stays
//                  out of the layout;
//   LinkedFrames   the same text through three linked frames of that size;
//   GrowingText    a text of the text tool, which grows with its text: all of it is laid out,
//                  measured for the frame and drawn.
// `/start` types at the start of the text (every line after the key moves), `/middle` in the
// middle of its middle paragraph. Pasting the whole text into an empty box is `Paste`.
// Also a typed key in a 5,000-word single paragraph (`OneParagraph`), and the canvas's own
// drawing after a key in three linked frames on an envelope (`CanvasAfterKey`): the whole
// canvas (`frames:0`, as every key used to draw it) or the frames of the chain only
// (`frames:1`, what the window asks for now).

#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CDDDrawer.h"
#include "CDDString.h"
#include "CDDText.h"
#include "CFTText.h"
#include "CFTAView.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "CCZoomGeometry.h"
#include "TextStorage.h"
#include "TextStorageOwner.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Real words, so that the text breaks into lines as prose does.
QString prose(int words, bool paragraphs)
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and to in is was he for it with as his on be at by had are but from or have an "
        "they which one you were her all she there would their we him been has when who will "
        "more no if out so said what up its about into than them can only other new some could "
        "time these two may then do first any my now such like our over man me even most made "
        "after also did many before must through back years where much your way well down "
        "should because each just those people how too little state good very make world still "
        "own see men work long get here between both life being under never day same another "
        "know while last might us great old year off come since against go came right used "
        "take three").split(QLatin1Char(' '));
    QRandomGenerator random(7);
    QString text;
    int left = words;
    while (left > 0) {
        const int count = paragraphs ? std::min(left, int(random.bounded(60, 141))) : left;
        for (int i = 0; i < count; ++i) {
            QString word = vocabulary[int(random.bounded(qsizetype(vocabulary.size())))];
            if (i == 0) {
                word[0] = word[0].toUpper();
            }
            text += word;
            text += i + 1 < count ? QStringLiteral(" ") : QStringLiteral(".");
        }
        left -= count;
        if (left > 0) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

lw::AttributedString::Attributes textAttributes()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.0);
    return {{lw::TextAttribute::Font, font}};
}

// A page's text area (US Letter less 1 in margins) at 100 %.
constexpr double kWidth = 468.0;
constexpr double kHeight = 648.0;

struct Screen {
    QImage image{int(kWidth) + 20, int(kHeight) * 3 + 60, QImage::Format_ARGB32_Premultiplied};
    void draw(const std::vector<lw::CFTComponent *> &objects)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        lw::CDDDrawer drawer(&painter, true);
        for (lw::CFTComponent *object : objects) {
            object->Draw(&drawer, true, false, false);
        }
    }
};

// Where a key goes: the start of the text, or the middle of its middle paragraph.
qsizetype keyPosition(const QString &text, bool middle)
{
    if (!middle) {
        return 0;
    }
    const QList<lw::TextStorage::Paragraph> paragraphs = lw::TextStorage::paragraphs(text);
    const lw::TextStorage::Paragraph &p = paragraphs[paragraphs.size() / 2];
    return p.start + p.contentLength / 2;
}

// One key on the storage, as the editor changes it: a letter, or a Backspace taking it back.
void typeKey(lw::TextStorage &storage, qsizetype at, bool letter)
{
    if (letter) {
        storage.replaceCharacters({at, 0}, QStringLiteral("a"));
    } else {
        storage.replaceCharacters({at, 1}, QString());
    }
}

void runFrames(benchmark::State &state, int frames)
{
    const QString text = prose(int(state.range(0)), true);
    std::vector<std::unique_ptr<lw::CFTTextExt>> chain;
    std::vector<lw::CFTComponent *> objects;
    for (int i = 0; i < frames; ++i) {
        chain.push_back(std::make_unique<lw::CFTTextExt>(10.0, 10.0 + i * (kHeight + 20.0),
                                                         kWidth, kHeight));
        if (i > 0) {
            chain[size_t(i)]->linkTo(chain[size_t(i) - 1].get(), true);
        }
        objects.push_back(chain.back().get());
    }
    chain.front()->SetAttributedString(lw::AttributedString(text, textAttributes()));
    lw::TextStorage &storage = *chain.front()->textStorage();
    const qsizetype at = keyPosition(text, state.range(1) != 0);
    Screen screen;
    screen.draw(objects);
    bool letter = true;
    for (auto _ : state) {
        typeKey(storage, at, letter);
        letter = !letter;
        screen.draw(objects);
    }
    state.counters["characters"] = double(text.size());
}

void TextBox(benchmark::State &state)
{
    runFrames(state, 1);
}

void LinkedFrames(benchmark::State &state)
{
    runFrames(state, 3);
}

void runGrowing(benchmark::State &state, bool paragraphs)
{
    const QString text = prose(int(state.range(0)), paragraphs);
    lw::CFTText object(10.0, 10.0, nullptr, false);
    const lw::AttributedString::Attributes attributes = textAttributes();
    object.GetText()->setString(lw::CDDString(text), &attributes);
    object.setNeedAutoExpand(true);
    lw::TextStorage &storage = *object.GetText()->textStorage();
    const qsizetype at = keyPosition(text, state.range(1) != 0);
    Screen screen;
    screen.draw({&object});
    bool letter = true;
    for (auto _ : state) {
        typeKey(storage, at, letter);
        letter = !letter;
        // The editor's notice: the text refits its frame before it is drawn.
        object.setNeedAutoExpand(true);
        screen.draw({&object});
    }
    state.counters["characters"] = double(text.size());
}

void GrowingText(benchmark::State &state)
{
    runGrowing(state, true);
}

void OneParagraph(benchmark::State &state)
{
    runGrowing(state, false);
}

// The whole text pasted into an empty text box at once, and drawn.
void Paste(benchmark::State &state)
{
    const QString text = prose(int(state.range(0)), true);
    const lw::AttributedString pasted(text, textAttributes());
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<lw::CFTTextExt>(10.0, 10.0, kWidth, kHeight);
        box->SetAttributedString(lw::AttributedString(QString(), textAttributes()));
        Screen screen;
        screen.draw({box.get()});
        state.ResumeTiming();
        box->textStorage()->replaceCharacters({0, 0}, pasted);
        screen.draw({box.get()});
    }
}

// A key in the first of three linked frames (100 by 50 points, where tools/bench-typing makes
// them) on the envelope example at 100 %, then the canvas drawn as its paint event does: over
// the whole canvas, or clipped to the frames' areas (with the ports' margin) the key asks for.
void CanvasAfterKey(benchmark::State &state)
{
    lw::CADocument document(lw::documentTypeEnvelope, lw::CADocument::ForReading{});
    if (!document.readFromPath(QStringLiteral(LW_EXAMPLES_DIR "/envelope-10.lwdoc"))) {
        state.SkipWithError("the envelope example cannot be read");
        return;
    }
    lw::CFTCoreDoc *core = document.ftDocument();
    std::vector<lw::CFTTextExt *> chain;
    for (const QPointF at : {QPointF(292, 124), QPointF(560, 60), QPointF(520, 200)}) {
        chain.push_back(new lw::CFTTextExt(at.x(), at.y(), 100.0, 50.0));
        core->AddObject(chain.back(), 0, false, false);
        if (chain.size() > 1) {
            chain.back()->linkTo(chain[chain.size() - 2], true);
        }
    }
    const QString text = prose(int(state.range(0)), true);
    chain.front()->SetAttributedString(lw::AttributedString(text, textAttributes()));
    lw::TextStorage &storage = *chain.front()->textStorage();

    lw::CADocView view;
    lw::CFTAView coreView(&view);
    view.setCoreView(&coreView, &document);
    coreView.setScale(1.0);
    const QSizeF page(coreView.getDocumentSizeX(), coreView.getDocumentSizeY());
    const auto g = lw::CCZoomGeometry::compute(-1, QSizeF(100, 100), page, QRectF(), 1.0);
    view.setGeometryInfo(g);
    QImage canvas(g.canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](const QRegion &region) {
        QPainter painter(&canvas);
        painter.setClipRegion(region);
        view.renderCanvas(painter, QRectF(region.boundingRect()));
    };
    const QRegion whole(QRect(QPoint(), canvas.size()));
    draw(whole);
    bool letter = true;
    for (auto _ : state) {
        typeKey(storage, 0, letter);
        letter = !letter;
        QRegion region = whole;
        if (state.range(1) != 0) {
            const std::optional<QList<QRectF>> areas =
                lw::textStorageDrawnAreas(coreView.GetCurrentComponents(), storage);
            if (!areas) {
                state.SkipWithError("the frames are not found on the canvas");
                break;
            }
            region = QRegion();
            for (const QRectF &area : *areas) {
                region += QRectF(view.widgetPointForPagePoint(area.topLeft()),
                                 view.widgetPointForPagePoint(area.bottomRight()))
                              .toAlignedRect()
                              .adjusted(-7, -7, 7, 7);
            }
        }
        draw(region);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    view.setCoreView(nullptr, nullptr);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"words", "middle"});
    for (const int words : {50, 500, 5000}) {
        b->Args({words, 0});
        b->Args({words, 1});
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(TextBox)->Apply(sizes);
BENCHMARK(LinkedFrames)->Apply(sizes);
BENCHMARK(GrowingText)->Apply(sizes);
BENCHMARK(OneParagraph)->ArgNames({"words", "middle"})->Args({5000, 0})->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Paste)->ArgName("words")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasAfterKey)->ArgNames({"words", "frames"})->Args({5000, 0})->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The canvas is a widget.
    QApplication application(argc, argv);
    lw::ApplicationServices::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
