#include "CDDText.h"

#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CCircleTextContainer.h"
#include "KeyedArchiveCodec.h"
#include "ParagraphStyle.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "UserDefaults.h"

#include <QFontDatabase>

#include <array>
#include <cmath>

namespace lw {

namespace {

const QString kDefaultText = QStringLiteral("M");
constexpr double kMainPadding = 1.0;
constexpr double kKerningStepText = 0.1;
constexpr double kOutlineWidth = 3.0;
constexpr int kSingleUnderline = 1;

using RangeText = CDDText::Range;
using Attributes = CDDText::Attributes;

RangeText whole(const TextStorage &storage)
{
    return {0, storage.length()};
}

std::function<std::unique_ptr<CCFieldEditor>()> &editorFactory()
{
    static std::function<std::unique_ptr<CCFieldEditor>()> factory;
    return factory;
}

std::optional<QFont> fontIn(const Attributes &attributes)
{
    const QVariant v = attributes.value(TextAttribute::Font);
    if (v.typeId() != QMetaType::QFont) {
        return std::nullopt;
    }
    return v.value<QFont>();
}

double numberIn(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// The platform's alignment for the program's `textAlignment` bits.
int platformAlignment(int alignment)
{
    if (alignment & textAlignmentRight) {
        return ParagraphStyle::Right;
    }
    if (alignment & textAlignmentCenter) {
        return ParagraphStyle::Center;
    }
    if (alignment & textAlignmentJustified) {
        return ParagraphStyle::Justified;
    }
    return ParagraphStyle::Left;
}

textAlignment programAlignmentText(int platform)
{
    switch (platform) {
    case ParagraphStyle::Right:
        return textAlignmentRight;
    case ParagraphStyle::Center:
        return textAlignmentCenter;
    case ParagraphStyle::Justified:
        return textAlignmentJustified;
    default:
        return textAlignmentLeft;
    }
}

std::optional<ParagraphStyle> paragraphStyleAt(const TextStorage &storage, qsizetype pos)
{
    if (pos < 0 || pos >= storage.length()) {
        return std::nullopt;
    }
    const QVariant v = storage.attribute(TextAttribute::Paragraph, pos);
    if (v.metaType() != QMetaType::fromType<ParagraphStyle>()) {
        return std::nullopt;
    }
    return v.value<ParagraphStyle>();
}

// The paragraph style a value holds, or null.
const ParagraphStyle *heldParagraphStyle(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<ParagraphStyle>()
               ? static_cast<const ParagraphStyle *>(value.constData())
               : nullptr;
}

// The plain paragraph style of a platform alignment, built once per alignment.
const ParagraphStyle &plainParagraphStyle(int platform)
{
    static const std::array<ParagraphStyle, 5> styles = [] {
        std::array<ParagraphStyle, 5> all;
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].alignment = int(i);
        }
        return all;
    }();
    return styles.at(size_t(platform));
}

// Whether the (non-empty) storage has the paragraph style over its whole length.
bool hasWholeParagraphStyle(const TextStorage &storage, const ParagraphStyle &style)
{
    if (storage.isEmpty()) {
        return false;
    }
    RangeText run;
    const QVariant held = storage.attribute(TextAttribute::Paragraph, 0, &run);
    const ParagraphStyle *present = heldParagraphStyle(held);
    return present && *present == style && run.location == 0 && run.end() >= storage.length();
}

void setWholeAttribute(TextStorage &storage, const QString &name, const QVariant &value)
{
    if (storage.isEmpty()) {
        return;
    }
    storage.beginEditing();
    storage.addAttribute(whole(storage), name, value);
    storage.endEditing();
    storage.fixAttributesInRange(whole(storage));
}

} // namespace

// Construction -----------------------------------------------------------------------------------

CDDText::CDDText(bool circular) : m_bIsCircleText(circular)
{
    InitLayoutManager();
    mContents = std::make_unique<TextStorage>();
    mContents->setDelegate(sharedEditor());
    mDefText = std::make_unique<TextStorage>(AttributedString(kDefaultText));
    mLayoutManager->setTextStorage(mContents.get());
    mSpacingLayoutManager->setTextStorage(mDefText.get());
}

CDDText::~CDDText()
{
    endEditing();
    CCFieldEditor *editor = sharedEditor();
    editor->textWillBeDestroyed(this);
    if (editor->textContainer() == mMainContainer.get()) {
        editor->setTextContainer(nullptr);
    }
    mContents->setDelegate(nullptr);
    mLayoutManager->setTextStorage(nullptr);
    mSpacingLayoutManager->setTextStorage(nullptr);
}

void CDDText::InitLayoutManager()
{
    // Circular text lays its lines out as long as the ellipse they are bent along.
    mLayoutManager = std::make_unique<CCLayoutManager>();
    if (m_bIsCircleText) {
        mMainContainer = std::make_shared<CCircleTextContainer>();
    } else {
        mMainContainer = std::make_shared<TextContainer>();
    }
    mLayoutManager->addTextContainer(mMainContainer);
    mMainContainer->setLineFragmentPadding(kMainPadding);

    mSpacingLayoutManager = std::make_unique<CCLayoutManager>();
    mSpacingTextContainer = std::make_shared<TextContainer>();
    mSpacingTextContainer->setLineFragmentPadding(0.0);
    mSpacingLayoutManager->addTextContainer(mSpacingTextContainer);
}

CCFieldEditor *CDDText::sharedEditor()
{
    static std::unique_ptr<CCFieldEditor> editor = [] {
        std::unique_ptr<CCFieldEditor> made;
        if (editorFactory()) {
            made = editorFactory()();
        }
        if (!made) {
            made = std::make_unique<CCFieldEditor>();
        }
        made->setFrame(QRectF(0.0, 0.0, 100.0, 100.0));
        return made;
    }();
    return editor.get();
}

void CDDText::setSharedEditorFactory(std::function<std::unique_ptr<CCFieldEditor>()> factory)
{
    editorFactory() = std::move(factory);
}

QFont CDDText::environmentDefaultFont()
{
    const PropertyList stored = UserDefaults::shared().object(QStringLiteral("FTDefaultFont"));
    if (stored.type() == PropertyList::Type::Data) {
        if (const std::optional<QFont> font = KeyedArchiveCodec::decodeFont(stored.toData())) {
            return *font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10.0);
    return font;
}

TextContainer *CDDText::getContainer() const
{
    return mMainContainer.get();
}

bool CDDText::editingNow() const
{
    return m_bIsEditing && sharedEditor()->textContainer() == mMainContainer.get();
}

// Contents ---------------------------------------------------------------------------------------

CDDString CDDText::getString() const
{
    return CDDString(mContents->string());
}

AttributedString CDDText::getAttributedString() const
{
    return mContents->attributedString();
}

bool CDDText::isEmpty() const
{
    return mContents->isEmpty();
}

bool CDDText::isEqualToString(const QString &string) const
{
    return mContents->string() == string;
}

AttributedString CDDText::defaultText() const
{
    return mDefText->attributedString();
}

void CDDText::takeDefaultAttributesFromContents()
{
    // Empty contents have no first run; the default text then keeps the style it has.
    if (mContents->isEmpty()) {
        return;
    }
    const Attributes first = mContents->attributesAt(0);
    // An unchanged style leaves the default text's layout (the field spacing) valid.
    RangeText run;
    if (!mDefText->isEmpty() && mDefText->attributesAt(0, &run) == first && run.location == 0 &&
        run.end() >= mDefText->length()) {
        return;
    }
    mDefText->beginEditing();
    mDefText->setAttributes(whole(*mDefText), first);
    mDefText->endEditing();
}

void CDDText::setAttributedString(const AttributedString &string)
{
    mContents->setAttributedString(string);
    takeDefaultAttributesFromContents();
    m_bIsNewText = false;
}

void CDDText::setString(const CDDString &string, const Attributes *attributes)
{
    if (mContents->string() == string.getData()) {
        return;
    }
    const AttributedString replacement(string.getData(), attributes ? *attributes : Attributes());
    if (editingNow()) {
        // Through the editor, so that the change joins its undo.
        CCFieldEditor *editor = sharedEditor();
        editor->selectAll();
        if (replacement.isEmpty()) {
            editor->deleteSelection();
        } else {
            editor->insertText(replacement);
        }
        editor->selectAll();
    } else {
        mContents->setAttributedString(replacement);
    }
    takeDefaultAttributesFromContents();
    m_bIsNewText = false;
}

void CDDText::setStringAligned(const CDDString &string, const Attributes &attributes,
                               int alignment)
{
    setString(string, &attributes);
    // Outside the editor, new non-empty contents carry the attributes over their whole length
    // and the default text has taken them: when they already hold the plain style of the
    // alignment, SetAlignment would find both texts aligned.
    if (!editingNow() && !mContents->isEmpty()) {
        const ParagraphStyle *held =
            heldParagraphStyle(attributes.value(TextAttribute::Paragraph));
        if (held && *held == plainParagraphStyle(platformAlignment(alignment))) {
            return;
        }
    }
    SetAlignment(alignment);
}

void CDDText::setDefText(const CDDString &string)
{
    mDefText->beginEditing();
    mDefText->replaceCharacters(whole(*mDefText), string.getData());
    mDefText->endEditing();
    mDefText->fixAttributesInRange(whole(*mDefText));
}

void CDDText::copy(const CDDText *other)
{
    if (!other || other == this) {
        return;
    }
    mContents->setAttributedString(other->mContents->attributedString());
    mDefText->setAttributedString(other->mDefText->attributedString());
}

std::unique_ptr<CDDText> CDDText::createTextByAppendingString(const CDDString &string,
                                                              const CDDText &text,
                                                              bool skipWhenEnding)
{
    auto made = std::make_unique<CDDText>(false);
    QString characters = text.mContents->string();
    const bool alreadyEnds =
        skipWhenEnding && !string.isEmpty() && characters.trimmed().endsWith(string.getData());
    if (!alreadyEnds) {
        characters += string.getData();
    }
    const Attributes attributes = text.GetFontAttr(nullptr);
    made->setString(CDDString(characters), &attributes);
    return made;
}

std::unique_ptr<CDDText> CDDText::createTextWihLinkedText(const CDDText &first,
                                                          const CDDText &second, bool firstFirst)
{
    auto made = std::make_unique<CDDText>(false);
    const QString a = first.mContents->string();
    const QString b = second.mContents->string();
    made->setString(CDDString(firstFirst ? a + b : b + a));
    return made;
}

// Queries ----------------------------------------------------------------------------------------

RangeText CDDText::getEditorSelectedRange() const
{
    const CCFieldEditor *editor = sharedEditor();
    const RangeText selected = editor->selectedRange();
    if (selected.length > 0) {
        return selected;
    }
    const TextStorage *storage = editor->textStorage();
    return {0, storage ? storage->length() : 0};
}

qsizetype CDDText::queryIndex(bool fromSelectedRange) const
{
    qsizetype index = 0;
    if (editingNow()) {
        index = fromSelectedRange ? getEditorSelectedRange().location
                                  : sharedEditor()->selectedRange().location;
    }
    const qsizetype n = mContents->length();
    return n > 0 ? std::min(index, n - 1) : 0;
}

Attributes CDDText::GetFontAttr(bool *multiple) const
{
    if (mContents->isEmpty()) {
        if (multiple) {
            *multiple = false;
        }
        return mDefText->attributesAt(0);
    }
    RangeText run;
    const Attributes first = mContents->attributesAt(0, &run);
    if (multiple) {
        *multiple = run.end() < mContents->length();
    }
    return first;
}

std::optional<QFont> CDDText::GetFont(bool *multiple) const
{
    if (editingNow()) {
        if (multiple) {
            *multiple = false;
        }
        return fontIn(sharedEditor()->typingAttributes());
    }
    if (mContents->isEmpty()) {
        if (multiple) {
            *multiple = false;
        }
        return fontIn(mDefText->attributesAt(0));
    }
    RangeText run;
    const QVariant font = mContents->attribute(TextAttribute::Font, 0, &run);
    if (multiple) {
        *multiple = run.end() < mContents->length();
    }
    if (font.typeId() != QMetaType::QFont) {
        return std::nullopt;
    }
    return font.value<QFont>();
}

bool CDDText::IsEqualFontAttr(const Attributes &attributes) const
{
    const QList<AttributedString::Run> runs = mContents->attributedString().runs();
    if (runs.size() > 1) {
        return false;
    }
    return GetFontAttr(nullptr) == attributes;
}

bool CDDText::IsEqualFont(const QFont &font) const
{
    bool multiple = false;
    const std::optional<QFont> own = GetFont(&multiple);
    return !multiple && own && *own == font;
}

CDDColor CDDText::defaultTextColor()
{
    return CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
}

const CDDColor *CDDText::getTextColor() const
{
    if (editingNow() && sharedEditor()->selectedRange().length > 0) {
        return nullptr;
    }
    const QVariant v = mContents->isEmpty() ? mDefText->attribute(TextAttribute::ForegroundColor, 0)
                                            : mContents->attribute(TextAttribute::ForegroundColor,
                                                                   queryIndex(false));
    if (v.typeId() == QMetaType::QColor && v.value<QColor>().isValid()) {
        _textColorCash = CDDColor(v.value<QColor>());
    } else {
        _textColorCash = defaultTextColor();
    }
    return &_textColorCash;
}

const CDDColor *CDDText::getBackColor() const
{
    if (editingNow() && sharedEditor()->selectedRange().length > 0) {
        if (const CDDColor *text = getTextColor()) {
            _backColorCash = *text;
        }
        return &_backColorCash;
    }
    if (!mContents->isEmpty()) {
        const QVariant v = mContents->attribute(TextAttribute::BackgroundColor, 0);
        if (v.typeId() == QMetaType::QColor && v.value<QColor>().isValid()) {
            _backColorCash = CDDColor(v.value<QColor>());
        }
    }
    return &_backColorCash;
}

textAlignment CDDText::GetAlignment() const
{
    std::optional<ParagraphStyle> style = paragraphStyleAt(*mContents, 0);
    if (!style) {
        style = paragraphStyleAt(*mDefText, 0);
    }
    return style ? programAlignmentText(style->alignment) : textAlignmentLeft;
}

float CDDText::GetSpacingCharacter() const
{
    if (mContents->isEmpty()) {
        return 0.0f;
    }
    return float(numberIn(mContents->attribute(TextAttribute::Kern, queryIndex(true))));
}

float CDDText::GetParagraphSpacing(paragraphSpacingType type) const
{
    if (mContents->isEmpty()) {
        return 0.0f;
    }
    qsizetype index = 0;
    if (editingNow()) {
        index = getEditorSelectedRange().location;
        if (index >= mContents->length()) {
            return 0.0f;
        }
    }
    const std::optional<ParagraphStyle> style = paragraphStyleAt(*mContents, index);
    if (!style) {
        return 0.0f;
    }
    switch (type) {
    case paragraphSpacingLine:
        return float(style->lineSpacing);
    case paragraphSpacingBefore:
        return float(style->paragraphSpacingBefore);
    case paragraphSpacingAfter:
        return float(style->paragraphSpacing);
    }
    return 0.0f;
}

// Changes ----------------------------------------------------------------------------------------

void CDDText::walkRuns(TextStorage &storage, const QString &name,
                       const std::function<QVariant(const QVariant &)> &change)
{
    // The runs are taken before any change: a changed run may merge with the next one.
    QList<std::pair<RangeText, QVariant>> runs;
    for (qsizetype pos = 0; pos < storage.length();) {
        RangeText run;
        const QVariant value = storage.attribute(name, pos, &run);
        if (run.end() <= pos) {
            break;
        }
        run = {pos, run.end() - pos};
        runs.append({run, value});
        pos = run.end();
    }
    for (const auto &[run, value] : runs) {
        const QVariant changed = change(value);
        if (!changed.isValid() && !value.isValid()) {
            continue;
        }
        storage.beginEditing();
        storage.addAttribute(run, name, changed);
        storage.endEditing();
        storage.fixAttributesInRange(run);
    }
}

void CDDText::walkFonts(const FontConverter &converter)
{
    if (!converter) {
        return;
    }
    walkRuns(*mContents, TextAttribute::Font, [&converter](const QVariant &v) -> QVariant {
        if (v.typeId() != QMetaType::QFont) {
            return v; // runs without a font are left alone
        }
        return converter(v.value<QFont>());
    });
    if (const std::optional<QFont> first = fontIn(mDefText->attributesAt(0))) {
        setWholeAttribute(*mDefText, TextAttribute::Font, converter(*first));
    }
}

void CDDText::ChangeFontSize(double delta)
{
    walkFonts([delta](const QFont &font) {
        const double size = font.pointSizeF() + delta;
        if (!(size > 0.0)) {
            return font;
        }
        QFont converted = font;
        converted.setPointSizeF(size);
        return converted;
    });
}

void CDDText::SetFontSize(double size)
{
    if (!(size > 0.0) || !std::isfinite(size)) {
        return;
    }
    walkFonts([size](const QFont &font) {
        QFont converted = font;
        converted.setPointSizeF(size);
        return converted;
    });
}

void CDDText::setBold(bool bold)
{
    walkFonts([bold](const QFont &font) {
        QFont converted = font;
        converted.setBold(bold);
        return converted;
    });
}

void CDDText::setItalic(bool italic)
{
    walkFonts([italic](const QFont &font) {
        QFont converted = font;
        converted.setItalic(italic);
        return converted;
    });
}

void CDDText::SetFont(const QFont &font)
{
    // A font sets every run, those without one too.
    setWholeAttribute(*mContents, TextAttribute::Font, font);
    setWholeAttribute(*mDefText, TextAttribute::Font, font);
}

void CDDText::SetFont(const FontConverter &converter)
{
    walkFonts(converter);
}

void CDDText::SetDefaultFont()
{
    SetFont(environmentDefaultFont());
}

void CDDText::SetFontAttr(const Attributes &attributes, bool)
{
    if (!mContents->isEmpty()) {
        if (editingNow()) {
            sharedEditor()->setTypingAttributes(attributes);
        }
        mContents->beginEditing();
        mContents->setAttributes(whole(*mContents), attributes);
        mContents->endEditing();
        mContents->fixAttributesInRange(whole(*mContents));
    }
    mDefText->beginEditing();
    mDefText->setAttributes(whole(*mDefText), attributes);
    mDefText->endEditing();
    mDefText->fixAttributesInRange(whole(*mDefText));
}

void CDDText::SetFontAttr(const AttributesConverter &converter, bool keepColor)
{
    if (!converter) {
        return;
    }
    if (!mContents->isEmpty()) {
        const QVariant current = mContents->attribute(TextAttribute::ForegroundColor, 0);
        QList<AttributedString::Run> runs = mContents->attributedString().runs();
        qsizetype pos = 0;
        mContents->beginEditing();
        for (const AttributedString::Run &run : runs) {
            Attributes converted = converter(run.attributes);
            if (keepColor && converted.contains(TextAttribute::ForegroundColor) &&
                current.isValid()) {
                converted.insert(TextAttribute::ForegroundColor, current);
            }
            mContents->setAttributes({pos, run.length}, converted);
            pos += run.length;
        }
        mContents->endEditing();
        mContents->fixAttributesInRange(whole(*mContents));
    }
    mDefText->beginEditing();
    mDefText->setAttributes(whole(*mDefText), converter(mDefText->attributesAt(0)));
    mDefText->endEditing();
    mDefText->fixAttributesInRange(whole(*mDefText));
}

void CDDText::setTextColor(const CDDColor &color)
{
    const QColor value = color.getData();
    const QVariant v = value.isValid() ? QVariant(value) : QVariant();
    setWholeAttribute(*mContents, TextAttribute::ForegroundColor, v);
    setWholeAttribute(*mDefText, TextAttribute::ForegroundColor, v);
}

void CDDText::setBackColor(const CDDColor *color)
{
    if (!color) {
        return;
    }
    const QColor value = color->getData();
    setWholeAttribute(*mContents, TextAttribute::BackgroundColor,
                      value.isValid() ? QVariant(value) : QVariant());
}

void CDDText::outline()
{
    if (mContents->isEmpty()) {
        return;
    }
    const double width = numberIn(mContents->attribute(TextAttribute::StrokeWidth, 0));
    // A width of 0 is no attribute at all, so that toggling twice gives back the same runs.
    setWholeAttribute(*mContents, TextAttribute::StrokeWidth,
                      width == 0.0 ? QVariant(kOutlineWidth) : QVariant());
}

void CDDText::underline()
{
    if (mContents->isEmpty()) {
        return;
    }
    const int style = mContents->attribute(TextAttribute::Underline, 0).toInt();
    setWholeAttribute(*mContents, TextAttribute::Underline,
                      style == 0 ? QVariant(kSingleUnderline) : QVariant());
}

void CDDText::setBaseline(float offset)
{
    setWholeAttribute(*mContents, TextAttribute::BaselineOffset, double(offset));
    setWholeAttribute(*mDefText, TextAttribute::BaselineOffset, double(offset));
}

void CDDText::changeBaseline(double delta)
{
    const auto add = [delta](const QVariant &v) { return QVariant(numberIn(v) + delta); };
    walkRuns(*mContents, TextAttribute::BaselineOffset, add);
    walkRuns(*mDefText, TextAttribute::BaselineOffset, add);
}

void CDDText::loosenKerning()
{
    const auto add = [](const QVariant &v) { return QVariant(numberIn(v) + kKerningStepText); };
    walkRuns(*mContents, TextAttribute::Kern, add);
    walkRuns(*mDefText, TextAttribute::Kern, add);
}

void CDDText::tightenKerning()
{
    const auto add = [](const QVariant &v) { return QVariant(numberIn(v) - kKerningStepText); };
    walkRuns(*mContents, TextAttribute::Kern, add);
    walkRuns(*mDefText, TextAttribute::Kern, add);
}

void CDDText::SetSpacingCharacter(float kern)
{
    if (!mContents->isEmpty()) {
        const RangeText range = editingNow() ? getEditorSelectedRange() : whole(*mContents);
        mContents->beginEditing();
        mContents->addAttribute(range, TextAttribute::Kern, double(kern));
        mContents->endEditing();
        mContents->fixAttributesInRange(range);
    }
    // Also while the contents are empty, so that typing starts with the kern chosen last.
    setWholeAttribute(*mDefText, TextAttribute::Kern, double(kern));
    if (TextContainer *container = sharedEditor()->textContainer()) {
        container->setSize(QSizeF(TextContainer::kHugeSide, TextContainer::kHugeSide));
    }
}

void CDDText::SetParagraphSpacing(paragraphSpacingType type, float value)
{
    if (!mContents->isEmpty()) {
        const QList<RangeText> paragraphs = editingNow() ? paragraphsRangeForSelection()
                                                     : paragraphsRangeForRange(whole(*mContents));
        mContents->beginEditing();
        for (const RangeText &range : paragraphs) {
            ParagraphStyle style =
                paragraphStyleAt(*mContents, range.location).value_or(ParagraphStyle());
            switch (type) {
            case paragraphSpacingLine:
                style.lineSpacing = value;
                break;
            case paragraphSpacingBefore:
                style.paragraphSpacingBefore = value;
                break;
            case paragraphSpacingAfter:
                style.paragraphSpacing = value;
                break;
            }
            mContents->addAttribute(range, TextAttribute::Paragraph, QVariant::fromValue(style));
        }
        mContents->endEditing();
    }
    if (TextContainer *container = sharedEditor()->textContainer()) {
        container->setSize(QSizeF(TextContainer::kHugeSide, TextContainer::kHugeSide));
    }
}

bool CDDText::SetAlignment(int alignment)
{
    const int platform = platformAlignment(alignment);
    // A merge sets the alignment with every value: the plain styles are built once, and the
    // styles held are compared in place, so that an unchanged text allocates nothing.
    const ParagraphStyle &style = plainParagraphStyle(platform);
    if (!hasWholeParagraphStyle(*mDefText, style)) {
        setWholeAttribute(*mDefText, TextAttribute::Paragraph, QVariant::fromValue(style));
    }
    if (!mContents->isEmpty()) {
        const QVariant current = mContents->attribute(TextAttribute::Paragraph, 0);
        const ParagraphStyle *held = heldParagraphStyle(current);
        if (!held || held->alignment != platform) {
            setWholeAttribute(*mContents, TextAttribute::Paragraph, QVariant::fromValue(style));
        }
    }
    return true;
}

void CDDText::SetJustifiedSpacingCharacter(float kern) const
{
    const qsizetype n = mContents->length();
    if (n > 0) {
        mContents->beginEditing();
        mContents->removeAttribute(whole(*mContents), TextAttribute::Kern);
        // No kern and a kern of 0 lay out alike; leaving it out keeps the runs together.
        if (n > 1 && kern != 0.0f) {
            mContents->addAttribute({0, n - 1}, TextAttribute::Kern, double(kern));
        }
        mContents->endEditing();
    }
    if (TextContainer *container = sharedEditor()->textContainer()) {
        container->setSize(QSizeF(TextContainer::kHugeSide, TextContainer::kHugeSide));
    }
}

void CDDText::copyAttributesToString(AttributedString *target) const
{
    if (!target) {
        qWarning("Attempt to set attribs to not mutable string!");
        return;
    }
    if (mContents->isEmpty()) {
        return;
    }
    const QString defaultKey = QStringLiteral("Default Attributes Key");
    const auto keyOf = [&defaultKey](const Attributes &attributes) {
        const QVariant tag = attributes.value(TextAttribute::TextTag);
        if (tag.metaType() == QMetaType::fromType<TextTagValue>()) {
            return QString::number(tag.value<TextTagValue>().tag());
        }
        return defaultKey;
    };

    QMap<QString, Attributes> kept;
    for (const AttributedString::Run &run : mContents->attributedString().runs()) {
        const QString key = keyOf(run.attributes);
        if (!kept.contains(key)) {
            kept.insert(key, run.attributes);
        }
    }
    if (!kept.contains(defaultKey) && !kept.isEmpty()) {
        Attributes plain = kept.first();
        plain.remove(TextAttribute::TextTag);
        kept.insert(defaultKey, plain);
    }

    if (!target->isEmpty() && target->attribute(TextAttribute::Paragraph, 0).isValid()) {
        target->removeAttribute({0, target->length()}, TextAttribute::Paragraph);
    }
    const QList<AttributedString::Run> runs = target->runs();
    qsizetype pos = 0;
    for (const AttributedString::Run &run : runs) {
        QString key = keyOf(run.attributes);
        if (!kept.contains(key)) {
            key = defaultKey;
        }
        target->addAttributes({pos, run.length}, kept.value(key));
        pos += run.length;
    }
}

} // namespace lw
