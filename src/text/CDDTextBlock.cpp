#include "CDDTextBlock.h"

#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextExtContainerOwner.h"
#include "CCVerticalTextLayout.h"
#include "CDDBezierPath.h"
#include "CDDDrawer.h"
#include "CDDPen.h"
#include "CDDTextBlockStorage.h"
#include "GlyphOutlinePainter.h"
#include "TextFormats.h"
#include "TextStorage.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace lw {

namespace {

namespace A = TextAttribute;

// The program's `textAlignment` (0 left, 1 centre, 2 right, 4 justified) and the platform's
// paragraph alignment (0 left, 1 right, 2 centre, 3 justified, 4 natural).
int platformAlignmentTextBlock(int alignment)
{
    switch (alignment) {
    case 1:
        return ParagraphStyle::Center;
    case 2:
        return ParagraphStyle::Right;
    case 4:
        return ParagraphStyle::Justified;
    default:
        return ParagraphStyle::Left;
    }
}

int programAlignment(int platform)
{
    switch (platform) {
    case ParagraphStyle::Center:
        return 1;
    case ParagraphStyle::Right:
        return 2;
    case ParagraphStyle::Justified:
        return 4;
    default:
        return 0;
    }
}

QFont fontAt(const TextStorage &storage, qsizetype pos)
{
    return TextFormats::fontOf(storage.attributesAt(pos));
}

// Opens a batch of storage changes for the scope.
class EditBatch
{
public:
    explicit EditBatch(TextStorage *storage) : m_storage(storage)
    {
        if (m_storage) {
            m_storage->beginEditing();
        }
    }
    ~EditBatch()
    {
        if (m_storage) {
            m_storage->endEditing();
        }
    }
    EditBatch(const EditBatch &) = delete;
    EditBatch &operator=(const EditBatch &) = delete;

private:
    TextStorage *m_storage;
};

} // namespace

CDDTextBlock::CDDTextBlock(double width, double height)
    : m_textColorCache(0.0f, 0.0f, 0.0f, 1.0f)
{
    std::shared_ptr<CDDTextBlockStorage> chain = CDDTextBlockStorage::make();
    setTextStorageForOwning(chain);
    auto container = std::make_shared<CCTextExtContainer>(QSizeF(width, height));
    container->setTextBlock(this);
    chain->addTextContainer(container);
    setTextContainer(std::move(container));
    m_bulletTab1 = 10.0;
    m_bulletTab2 = 35.0;
    CDDTextBlock::SetInsetOffset(0.0);
}

CDDTextBlock::~CDDTextBlock()
{
    // A view still showing the container lets go of it first.
    if (isEditing()) {
        endEditing();
    }
    // A chain that outlives this block must not lay text into a container nobody shows, nor
    // reach its owner through a dangling pointer.
    if (m_container) {
        m_container->setTextBlock(nullptr);
        m_container->setOwner(nullptr);
        if (CCLayoutManager *manager = m_container->layoutManager()) {
            const int at = manager->indexOfTextContainer(m_container.get());
            if (at >= 0) {
                manager->removeTextContainerAtIndex(at);
            }
        }
    }
    setTextContainer(nullptr);
}

// Text system ------------------------------------------------------------------------------------

void CDDTextBlock::setTextContainer(std::shared_ptr<CCTextExtContainer> container)
{
    if (container == m_container) {
        return;
    }
    m_container = std::move(container);
}

CCLayoutManager *CDDTextBlock::layoutManager() const
{
    return m_container ? m_container->layoutManager() : nullptr;
}

TextStorage *CDDTextBlock::textStorage() const
{
    CCLayoutManager *manager = layoutManager();
    return manager ? manager->textStorage() : nullptr;
}

std::shared_ptr<CDDTextBlockStorage> CDDTextBlock::chain() const
{
    return CDDTextBlockStorage::of(layoutManager());
}

void CDDTextBlock::setTextStorageForOwning(std::shared_ptr<CDDTextBlockStorage> storage)
{
    if (storage == m_ownedStorage) {
        return;
    }
    m_ownedStorage = std::move(storage);
}

// Editing ----------------------------------------------------------------------------------------

TextView *CDDTextBlock::getEditor() const
{
    return m_container ? m_container->textView() : nullptr;
}

bool CDDTextBlock::isEditing() const
{
    return getEditor() != nullptr;
}

bool CDDTextBlock::IsHaveSelect() const
{
    const TextView *editor = getEditor();
    return editor && editor->selectedRange().length > 0;
}

void CDDTextBlock::startEditing(TextView *editor)
{
    if (isEditing() || !editor || !m_container) {
        return;
    }
    m_container->setTextView(editor);
    editor->didAttachContainer(m_container.get());
}

void CDDTextBlock::endEditing()
{
    if (isEditing()) {
        if (CCLayoutManager *manager = layoutManager()) {
            manager->setLastSelectedRange(getEditor()->selectedRange());
            manager->setHighlightedDataField(0);
        }
        TextView *editor = getEditor();
        m_container->setTextView(nullptr);
        editor->didDetachContainer(m_container.get());
    }
    invalidateVTextLayout();
}

// Text -------------------------------------------------------------------------------------------

CDDString CDDTextBlock::getString() const
{
    const TextStorage *storage = textStorage();
    return CDDString(storage ? storage->string() : QString());
}

std::optional<AttributedString> CDDTextBlock::getAttributedString() const
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return std::nullopt;
    }
    return storage->attributedString();
}

void CDDTextBlock::setString(const CDDString &text, const Attributes *attributes)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->string() == text.getData()) {
        return;
    }
    const AttributedString string(text.getData(), attributes ? *attributes : Attributes());
    if (isEditing()) {
        const Range part = layoutManager()->characterRangeForTextContainer(m_container.get());
        storage->replaceCharacters(part, string);
        getEditor()->setSelectedRange({part.location, string.length()});
        return;
    }
    storage->setAttributedString(string);
}

void CDDTextBlock::setAttributedString(const AttributedString *text)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    const AttributedString string = text ? *text : AttributedString();
    storage->setAttributedString(string);
    if (TextView *editor = getEditor()) {
        editor->setSelectedRange({0, string.length()});
    }
}

bool CDDTextBlock::isEmpty() const
{
    CCLayoutManager *manager = layoutManager();
    return !manager || manager->glyphRangeForTextContainer(m_container.get()).length == 0;
}

// Geometry ---------------------------------------------------------------------------------------

void CDDTextBlock::recalculateTextContainerBounds()
{
    if (!m_container || !m_container->owner()) {
        return;
    }
    const QRectF frame = m_container->owner()->textExtFrame();
    const double inset = GetInsetOffset();
    m_container->setBounds(QRectF(frame.x(), frame.y() + inset, frame.width(),
                                  std::max(0.0, frame.height() - 2.0 * inset)));
    if (CCLayoutManager *manager = layoutManager()) {
        manager->textContainerChangedGeometry(m_container.get());
    }
}

void CDDTextBlock::SetInsetOffset(double inset)
{
    if (!m_container) {
        return;
    }
    m_container->setLineFragmentPadding(inset);
    recalculateTextContainerBounds();
    invalidateVTextLayout();
}

double CDDTextBlock::GetInsetOffset() const
{
    return m_container ? m_container->lineFragmentPadding() : 0.0;
}

// Helpers ----------------------------------------------------------------------------------------

CDDTextBlock::Range CDDTextBlock::selectionOrAll() const
{
    const TextStorage *storage = textStorage();
    const qsizetype n = storage ? storage->length() : 0;
    if (const TextView *editor = getEditor()) {
        const Range r = editor->selectedRange();
        const qsizetype start = std::clamp<qsizetype>(r.location, 0, n);
        return {start, std::clamp<qsizetype>(r.length, 0, n - start)};
    }
    return {0, n};
}

QList<CDDTextBlock::Range> CDDTextBlock::paragraphsToStyle() const
{
    const TextStorage *storage = textStorage();
    if (!storage) {
        return {};
    }
    if (isEditing()) {
        return paragraphsRangeForSelection();
    }
    return paragraphsRangeForRange({0, storage->length()});
}

CDDTextBlock::Range CDDTextBlock::firstRunOfParagraph(Range paragraph) const
{
    const TextStorage *storage = textStorage();
    if (!storage || paragraph.length == 0) {
        return {paragraph.location, 0};
    }
    Range run;
    storage->attributesAt(paragraph.location, &run);
    const qsizetype end = std::min(run.end(), paragraph.end());
    return {paragraph.location, end - paragraph.location};
}

void CDDTextBlock::forEachFontRun(const std::function<QFont(const QFont &)> &change,
                                  bool highlightedOnly)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    const int highlighted = highlightedOnly ? GetHighlightedDataField() : 0;
    {
        EditBatch batch(storage);
        qsizetype pos = 0;
        for (const AttributedString::Run &run : storage->attributedString().runs()) {
            const Range range{pos, run.length};
            pos += run.length;
            if (highlighted != 0 && tagOf(run.attributes) != highlighted) {
                continue;
            }
            storage->addAttribute(range, A::Font, change(TextFormats::fontOf(run.attributes)));
            storage->fixAttributesInRange(range);
        }
    }
    invalidateVTextLayout();
}

// Fonts ------------------------------------------------------------------------------------------

QFont CDDTextBlock::GetFont(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    TextStorage *storage = textStorage();
    if (!storage) {
        return TextFormats::defaultFont();
    }
    if (const TextView *editor = getEditor()) {
        // With only a caret the font is the one typing goes on in, as the font panel shows it.
        if (editor->selectedRange().length == 0) {
            const AttributedString::Attributes typing = editor->typingAttributes();
            if (typing.contains(A::Font)) {
                return TextFormats::fontOf(typing);
            }
        }
        const qsizetype n = storage->length();
        if (n == 0) {
            return TextFormats::defaultFont();
        }
        const qsizetype at = std::clamp<qsizetype>(editor->selectedRange().location, 0, n - 1);
        return fontAt(*storage, at);
    }
    const Range part = layoutManager()->characterRangeForTextContainer(m_container.get());
    if (part.length == 0) {
        return TextFormats::defaultFont();
    }
    Range run;
    const QVariant font = storage->attribute(A::Font, part.location, &run);
    if (mixed) {
        *mixed = run.end() < part.end();
    }
    return font.isValid() ? font.value<QFont>() : TextFormats::defaultFont();
}

CDDTextBlock::Attributes CDDTextBlock::GetFontAttr(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    TextStorage *storage = textStorage();
    if (!storage) {
        return {};
    }
    const Range part = layoutManager()->characterRangeForTextContainer(m_container.get());
    if (part.length == 0) {
        return {};
    }
    Range run;
    storage->attribute(A::Font, part.location, &run);
    if (mixed) {
        *mixed = run.end() < part.end();
    }
    return storage->attributesAt(part.location);
}

void CDDTextBlock::SetFontAttr(const Attributes &attributes, bool keepColor)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty() || attributes.isEmpty()) {
        return;
    }
    {
        EditBatch batch(storage);
        const QList<Range> targets =
            isEditing() ? paragraphsRangeForSelection() : QList<Range>{{0, storage->length()}};
        for (const Range &target : targets) {
            // Run by run, so that each keeps its own colour when asked.
            qsizetype pos = target.location;
            while (pos < target.end()) {
                Range run;
                const Attributes old = storage->attributesAt(pos, &run);
                const qsizetype end = std::min(run.end(), target.end());
                Attributes next = attributes;
                if (keepColor) {
                    next.remove(A::ForegroundColor);
                    if (old.contains(A::ForegroundColor)) {
                        next.insert(A::ForegroundColor, old.value(A::ForegroundColor));
                    }
                }
                // List markers and fields stay what they are.
                for (const QString &own : {A::TextList, A::TextTag}) {
                    if (old.contains(own)) {
                        next.insert(own, old.value(own));
                    }
                }
                storage->setAttributes({pos, end - pos}, next);
                pos = std::max(end, pos + 1);
            }
            storage->fixAttributesInRange(target);
        }
    }
    invalidateVTextLayout();
}

void CDDTextBlock::SetFont(const QFont &font)
{
    forEachFontRun([&font](const QFont &) { return font; }, true);
}

void CDDTextBlock::SetFontSize(double size)
{
    if (size <= 0.0) {
        return;
    }
    forEachFontRun(
        [size](const QFont &f) {
            QFont next = f;
            next.setPointSizeF(size);
            return next;
        },
        false);
}

void CDDTextBlock::ChangeFontSize(double change)
{
    forEachFontRun(
        [change](const QFont &f) {
            QFont next = f;
            next.setPointSizeF(std::max(1.0, f.pointSizeF() + change));
            return next;
        },
        false);
}

void CDDTextBlock::setBold(bool bold)
{
    forEachFontRun(
        [bold](const QFont &f) {
            QFont next = f;
            next.setBold(bold);
            return next;
        },
        false);
}

void CDDTextBlock::setItalic(bool italic)
{
    forEachFontRun(
        [italic](const QFont &f) {
            QFont next = f;
            next.setItalic(italic);
            return next;
        },
        false);
}

void CDDTextBlock::underline()
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    const int was = storage->attribute(A::Underline, 0).toInt();
    storage->addAttribute({0, storage->length()}, A::Underline, was == 0 ? 1 : 0);
    invalidateVTextLayout();
}

void CDDTextBlock::outline()
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    const double was = storage->attribute(A::StrokeWidth, 0).toDouble();
    storage->addAttribute({0, storage->length()}, A::StrokeWidth, was == 0.0 ? 3.0 : 0.0);
    invalidateVTextLayout();
}

// Colour -----------------------------------------------------------------------------------------

CDDColor CDDTextBlock::defaultTextColor()
{
    return CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
}

const CDDColor *CDDTextBlock::getTextColor() const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return &m_textColorCache;
    }
    if (IsHaveSelect()) {
        return nullptr;
    }
    qsizetype pos = 0;
    if (const TextView *editor = getEditor()) {
        pos = std::clamp<qsizetype>(editor->selectedRange().location, 0, storage->length());
        if (pos == storage->length()) {
            --pos;
        }
    }
    QVariant color;
    if (const int tag = GetHighlightedDataField(); tag != 0) {
        qsizetype at = 0;
        for (const AttributedString::Run &run : storage->attributedString().runs()) {
            if (tagOf(run.attributes) == tag) {
                color = run.attributes.value(A::ForegroundColor);
            }
            at += run.length;
        }
    } else {
        color = storage->attribute(A::ForegroundColor, pos);
    }
    m_textColorCache =
        color.isValid() ? CDDColor(color.value<QColor>()) : defaultTextColor();
    return &m_textColorCache;
}

void CDDTextBlock::setTextColor(const CDDColor &color)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    {
        EditBatch batch(storage);
        if (const int tag = GetHighlightedDataField(); tag != 0) {
            qsizetype pos = 0;
            for (const AttributedString::Run &run : storage->attributedString().runs()) {
                if (tagOf(run.attributes) == tag) {
                    storage->addAttribute({pos, run.length}, A::ForegroundColor, color.getData());
                }
                pos += run.length;
            }
        } else {
            storage->addAttribute({0, storage->length()}, A::ForegroundColor, color.getData());
            storage->fixAttributesInRange({0, storage->length()});
        }
    }
    invalidateVTextLayout();
}

void CDDTextBlock::setBackColor(const CDDColor &color)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    EditBatch batch(storage);
    const int tag = GetHighlightedDataField();
    qsizetype pos = 0;
    for (const AttributedString::Run &run : storage->attributedString().runs()) {
        if (tag == 0 || tagOf(run.attributes) == tag) {
            storage->addAttribute({pos, run.length}, A::BackgroundColor,
                                  color.isEmpty() ? QVariant() : QVariant(color.getData()));
        }
        pos += run.length;
    }
}

void CDDTextBlock::getBackColor(CDDColor &color) const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    qsizetype at = 0;
    if (const int tag = GetHighlightedDataField(); tag != 0) {
        at = -1;
        qsizetype pos = 0;
        for (const AttributedString::Run &run : storage->attributedString().runs()) {
            if (tagOf(run.attributes) == tag) {
                at = pos;
                break;
            }
            pos += run.length;
        }
        if (at < 0) {
            return;
        }
    }
    const QVariant back = storage->attribute(A::BackgroundColor, at);
    if (back.isValid()) {
        color = CDDColor(back.value<QColor>());
    }
}

// Spacing and alignment --------------------------------------------------------------------------

float CDDTextBlock::GetSpacingCharacter() const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return 0.0f;
    }
    qsizetype pos = 0;
    if (const TextView *editor = getEditor()) {
        pos = std::clamp<qsizetype>(editor->selectedRange().location, 0, storage->length());
        if (pos == storage->length()) {
            --pos;
        }
    }
    return float(storage->attribute(A::Kern, pos).toDouble());
}

void CDDTextBlock::SetSpacingCharacter(float kern)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    Range target{0, storage->length()};
    if (isEditing()) {
        target = selectionOrAll();
        if (target.length == 0) {
            // The word around the caret: from the space before it (included) to the next space.
            const QString &text = storage->string();
            const qsizetype caret = target.location;
            const qsizetype before = caret > 0 ? text.lastIndexOf(QLatin1Char(' '), caret - 1) : -1;
            const qsizetype start = before < 0 ? 0 : before;
            qsizetype end = text.indexOf(QLatin1Char(' '), caret);
            if (end < 0) {
                end = text.size();
            }
            target = {start, end - start};
        }
    }
    {
        EditBatch batch(storage);
        storage->addAttribute(target, A::Kern, double(kern));
        storage->fixAttributesInRange(target);
    }
    invalidateVTextLayout();
}

float CDDTextBlock::GetParagraphSpacing(int type) const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return 0.0f;
    }
    qsizetype pos = 0;
    if (const TextView *editor = getEditor()) {
        pos = editor->selectedRange().location;
        if (pos >= storage->length()) {
            return 0.0f;
        }
    }
    const QVariant value = storage->attribute(A::Paragraph, pos);
    if (!value.isValid()) {
        return 0.0f;
    }
    const ParagraphStyle style = value.value<ParagraphStyle>();
    switch (type) {
    case SpacingLine:
        return float(style.lineSpacing);
    case SpacingBefore:
        return float(style.paragraphSpacingBefore);
    case SpacingAfter:
        return float(style.paragraphSpacing);
    default:
        return 0.0f;
    }
}

void CDDTextBlock::SetParagraphSpacing(int type, float value)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    {
        EditBatch batch(storage);
        for (const Range &paragraph : paragraphsToStyle()) {
            if (paragraph.length == 0) {
                continue;
            }
            ParagraphStyle style = TextFormats::paragraphStyleOf(
                storage->attributesAt(paragraph.location));
            switch (type) {
            case SpacingLine:
                style.lineSpacing = value;
                break;
            case SpacingBefore:
                style.paragraphSpacingBefore = value;
                break;
            case SpacingAfter:
                style.paragraphSpacing = value;
                break;
            default:
                break;
            }
            storage->addAttribute(paragraph, A::Paragraph, QVariant::fromValue(style));
            storage->fixAttributesInRange(paragraph);
        }
    }
    invalidateVTextLayout();
}

int CDDTextBlock::GetAlignment() const
{
    const TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return 0;
    }
    // Natural alignment is shown as the side the paragraph's lines start at.
    const auto shown = [storage](int alignment, qsizetype pos) {
        if (alignment == ParagraphStyle::Natural &&
            CCLayoutManager::isRightToLeftParagraph(storage->string(), pos)) {
            alignment = ParagraphStyle::Right;
        }
        return programAlignment(alignment);
    };
    if (const TextView *editor = getEditor()) {
        const qsizetype pos = std::clamp<qsizetype>(editor->selectedRange().location, 0,
                                                    storage->length() - 1);
        return shown(TextFormats::paragraphStyleOf(storage->attributesAt(pos)).alignment, pos);
    }
    const QVariant value = storage->attribute(A::Paragraph, 0);
    if (!value.isValid()) {
        return 255;
    }
    return shown(value.value<ParagraphStyle>().alignment, 0);
}

void CDDTextBlock::SetAlignment(int alignment)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    const int platform = platformAlignmentTextBlock(alignment);
    EditBatch batch(storage);
    if (TextView *editor = getEditor()) {
        QList<Range> paragraphs = paragraphsRangeForSelection();
        if (paragraphs.size() == 1 && paragraphs.first().length == 0 &&
            platform == ParagraphStyle::Justified) {
            // An empty paragraph holds no style: give it a character to carry one.
            const qsizetype at = paragraphs.first().location;
            storage->replaceCharacters({at, 0}, QStringLiteral(" "));
            editor->setSelectedRange({at + 1, 0});
            paragraphs = paragraphsRangeForSelection();
        }
        for (const Range &paragraph : paragraphs) {
            if (paragraph.length == 0) {
                continue;
            }
            ParagraphStyle style =
                TextFormats::paragraphStyleOf(storage->attributesAt(paragraph.location));
            style.alignment = platform;
            storage->addAttribute(paragraph, A::Paragraph, QVariant::fromValue(style));
        }
        return;
    }
    if (storage->isEmpty()) {
        return;
    }
    qsizetype pos = 0;
    while (pos < storage->length()) {
        Range run;
        const QVariant value = storage->attribute(A::Paragraph, pos, &run);
        ParagraphStyle style = value.isValid() ? value.value<ParagraphStyle>() : ParagraphStyle();
        style.alignment = platform;
        const qsizetype end = std::max(run.end(), pos + 1);
        storage->addAttribute({pos, end - pos}, A::Paragraph, QVariant::fromValue(style));
        pos = end;
    }
}

void CDDTextBlock::setBaseline(float offset)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    EditBatch batch(storage);
    storage->addAttribute({0, storage->length()}, A::BaselineOffset, double(offset));
    storage->fixAttributesInRange({0, storage->length()});
}

void CDDTextBlock::changeBaseline(double change)
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty()) {
        return;
    }
    {
        EditBatch batch(storage);
        qsizetype pos = 0;
        for (const AttributedString::Run &run : storage->attributedString().runs()) {
            const double was = run.attributes.value(A::BaselineOffset).toDouble();
            storage->addAttribute({pos, run.length}, A::BaselineOffset, was + change);
            pos += run.length;
        }
    }
    invalidateVTextLayout();
}

void CDDTextBlock::AnchorText()
{
    TextStorage *storage = textStorage();
    if (!storage || storage->isEmpty() || !IsHaveSelect()) {
        return;
    }
    const Range selection = selectionOrAll();
    if (storage->attribute(A::AnchorText, selection.location).toBool()) {
        storage->removeAttribute(selection, A::AnchorText);
    } else {
        storage->addAttribute(selection, A::AnchorText, true);
    }
}

// Drawing ----------------------------------------------------------------------------------------

void CDDTextBlock::draw(double x, double y, double width, double height, bool showFrame,
                        bool fillBackground, const CDDColor &backColor, const CDDDrawer *drawer,
                        double angle, const CDDColor *strokeColor, const CDDPen *pen,
                        bool drawWhileEditing) const
{
    QPainter *painter = drawer ? drawer->painter() : nullptr;
    if (!painter) {
        return;
    }
    const QRectF frame(x, y, width, height);
    const QPointF centre = frame.center();
    const auto turn = [painter, centre, angle] {
        if (angle != 0.0) {
            painter->translate(centre);
            painter->rotate(qRadiansToDegrees(angle));
            painter->translate(-centre);
        }
    };

    if ((fillBackground && !backColor.isEmpty()) || strokeColor) {
        painter->save();
        turn();
        if (fillBackground && !backColor.isEmpty()) {
            painter->fillRect(frame, backColor.getData());
        }
        if (strokeColor && pen && !strokeColor->isEmpty()) {
            CDDBezierPath path = CDDBezierPath::rect(frame);
            path.applyPen(*pen);
            painter->strokePath(path.qpath(), path.qpen(strokeColor->getData()));
        }
        painter->restore();
    }

    const bool editing = isEditing();
    CCLayoutManager *manager = layoutManager();
    const TextStorage *storage = textStorage();
    const bool drawText = !editing || drawWhileEditing || !getEditor()->drawsText();
    if (drawText && manager && storage && !storage->isEmpty()) {
        double top = y;
        const double inset = GetInsetOffset();
        if (inset > 0.0) {
            top += y + height - 2.0 * inset > y + inset ? inset : height / 2.0;
        }
        const Range glyphs = manager->glyphRangeForTextContainer(m_container.get());
        if (m_verticalForms && m_verticalLayout) {
            if (m_verticalStorage != storage || m_verticalChangeCount != storage->changeCount()) {
                m_verticalLayout = std::make_unique<CCVerticalTextLayout>(
                    storage->attributedString());
                m_verticalStorage = storage;
                m_verticalChangeCount = storage->changeCount();
            }
            painter->save();
            turn();
            const GlyphOutlinePainter outlines(painter, drawer->mbGlyphOutlines);
            m_verticalLayout->draw(outlines.painter(),
                                   QRectF(x, top, width, height - 2.0 * (top - y)));
            m_needDrawSpecialDot = m_verticalLayout->isNeedDrawSpecialDot();
            painter->restore();
        } else if (glyphs.length > 0) {
            painter->save();
            turn();
            const GlyphOutlinePainter outlines(painter, drawer->mbGlyphOutlines);
            manager->drawGlyphsForGlyphRange(glyphs, QPointF(x, top), outlines.painter());
            painter->restore();
        }
    }

    if ((editing && !drawWhileEditing) || (showFrame && !strokeColor && drawer->mbScreenDrawing)) {
        painter->save();
        turn();
        const double scale = drawer->mdScale > 0.0 ? drawer->mdScale : 1.0;
        drawer->peStrokRect(frame, float(1.0 / scale), CDDDrawer::knobColor());
        painter->restore();
    }
}

} // namespace lw
