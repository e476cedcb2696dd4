// Text keys of the object wrapper: alignment, colour, font and size, spacing, inset, lists, the
// style commands with their whole-text undo step, hyphenation, text wrap and capitalisation.
// Changes always go to the whole object; the default text style follows where it applies.

#include "CComponent.h"

#include "AttributedString.h"
#include "CComponentHost.h"
#include "CComponentValues.h"
#include "CFTBarCode.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "FTModelTypes.h"
#include "KeyValueCompare.h"
#include "Strings.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <QFont>
#include <QPointer>

#include <algorithm>

namespace lw {

namespace {

// Reads and writes the text attributes of one wrapped component as QVariant keys, with an invalid
// QVariant for a key that does not apply. Simple setters give runPattern a lambda for the object
// and, for colour, font and size, one for the document's default text style. Colour, font size and
// the style commands are first offered to the window's in-place editor and stop here if it takes
// them. Changes that need more than an old value for undo register closures that call a method
// with the opposite arguments, so running the undo also records the redo. The last two methods
// edit the text storage and are each other's undo.
constexpr int kAlignmentReplaces = 255;
constexpr int kCircleTextClassID = 4;

QVariantMap entryCComponentText(int id, const QString &title)
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), title}};
}

QVariantList untitled(std::initializer_list<int> ids)
{
    QVariantList list;
    for (int id : ids) {
        list.append(entryCComponentText(id, QString()));
    }
    return list;
}

} // namespace

QVariantList CComponent::textAlignments()
{
    // Built on the first call and kept, so the titles are looked up once. The ids are the values
    // that textAlignment() returns; they are not list positions, as 3 is left out.
    static const QVariantList list{
        entryCComponentText(0, Strings::cc(QStringLiteral("Align Left"))),
        entryCComponentText(1, Strings::cc(QStringLiteral("Center"))),
        entryCComponentText(2, Strings::cc(QStringLiteral("Align Right"))),
        entryCComponentText(4, Strings::cc(QStringLiteral("Justify"))),
    };
    return list;
}

QVariantList CComponent::textVAlignments()
{
    static const QVariantList list = untitled({0, 1, 2});
    return list;
}

QVariantList CComponent::textListTypes()
{
    // The order here is the order of the entries, not of the ids, so an entry has to be found by
    // its id: the second one has id 3.
    static const QVariantList list{
        entryCComponentText(0, Strings::cc(QStringLiteral("none"))),
        entryCComponentText(3, Strings::cc(QStringLiteral("Bullet (.)"))),
        entryCComponentText(4, Strings::cc(QString::fromUtf8("Hyphen Bullet ( \u2043 )"))),
        entryCComponentText(1, Strings::cc(QString::fromUtf8("Numeric (1, 2, 3, \u2026)"))),
        entryCComponentText(2, Strings::cc(QString::fromUtf8("Alpha (A, B, C, \u2026)"))),
    };
    return list;
}

QVariantList CComponent::textWrapTypes()
{
    static const QVariantList list = untitled({0, 1, 2, 4});
    return list;
}

// ---- Style gate, alignment, colour, font -------------------------------------------------------

QVariant CComponent::canChangeTextStyle() const
{
    return m_comp ? QVariant(m_comp->canChangeTextStyle()) : QVariant();
}

namespace {

// Includes the null check, so a getter that passes this gate can use m_comp directly.
bool styleGate(const CFTComponent *c)
{
    return c && c->canChangeTextStyle();
}

// While the window edits a text in place the change goes to the edited selection instead.
bool sentToEditedText(const CComponent &wrapper, const QString &key, const QVariant &value)
{
    CComponentHost *host = wrapper.windowController();
    // True means that the host has taken the value, and the caller must then leave the object
    // alone and register nothing. Without a component or a host the answer is false and the object
    // is changed as usual.
    return wrapper.ftComponent() && host && host->applyToEditedText(key, value);
}

} // namespace

QVariant CComponent::textAlignment() const
{
    // One number holds both alignments: the horizontal one in the low three bits, the vertical one
    // in bits 4 and 5. A stored 0x21 reads as 1 here and as 2 in vAlignment().
    return styleGate(m_comp) ? QVariant(int(m_comp->GetAlignment()) & 0x07) : QVariant();
}

void CComponent::setTextAlignment(const QVariant &value)
{
    const QVariant current = textAlignment();
    if (!current.isValid() || !isNumberValue(value) || keyValuesEqual(current, value)) {
        return;
    }
    const int v = intOf(value);
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("textAlignment"));
    if (CFTCoreDoc *core = componentCoreDoc(*this)) {
        // The default style receives the horizontal value alone, without the vertical bits of this
        // object.
        core->mDefComponentText.SetAlignment(lw::textAlignment(v));
    }
    registerUndo(QStringLiteral("textAlignment"), current);
    const int whole = int(m_comp->GetAlignment());
    // The vertical bits survive a horizontal change: 0x21 set to 2 becomes 0x22. The value 255 is
    // replaced as a whole, since keeping its upper bits would turn a new 1 into 0xF1.
    m_comp->SetAlignment(lw::textAlignment(whole == kAlignmentReplaces ? v : (v | (whole & 0xF0))));
    redraw();
    nameStep(QStringLiteral("Alignment"));
    didChangeValueForKey(QStringLiteral("textAlignment"));
}

QVariant CComponent::vAlignment() const
{
    return styleGate(m_comp) ? QVariant((int(m_comp->GetAlignment()) >> 4) & 0x03) : QVariant();
}

void CComponent::setVAlignment(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const int v = intOf(value);
    runPattern(
        QStringLiteral("vAlignment"), value, {},
        [&] {
            // The counterpart of setTextAlignment(): the low four bits are kept and the vertical
            // value is shifted in above them, so 2 on a stored 0x01 gives 0x21.
            m_comp->SetAlignment(
                lw::textAlignment((v << 4) | (int(m_comp->GetAlignment()) & 0x0F)));
        },
        QStringLiteral("Change Vertical Expansion"));
}

QVariant CComponent::textColor() const
{
    if (!styleGate(m_comp)) {
        return {};
    }
    // A text without a colour of its own is drawn black, and its well says so (an empty
    // value would leave the well showing whatever it showed before).
    const QVariant color = colorValue(m_comp->GetTextColor());
    return color.isValid() ? color : QVariant(QColor(Qt::black));
}

void CComponent::setTextColor(const QVariant &value)
{
    if (sentToEditedText(*this, QStringLiteral("textColor"), value)) {
        return;
    }
    // A circular text being edited keeps its colour: its editor owns the text meanwhile.
    if (!m_comp || (m_comp->getClassID() == kCircleTextClassID && m_comp->isEditing())) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(
        QStringLiteral("textColor"), value,
        [&] { componentCoreDoc(*this)->mDefComponentText.SetTextColor(&color); },
        [&] { m_comp->SetTextColor(&color); }, QStringLiteral("Text Color"));
}

QVariant CComponent::textFont() const
{
    if (!styleGate(m_comp)) {
        return {};
    }
    const std::optional<QFont> font = m_comp->GetFont(nullptr);
    // An object can pass the style gate and still report no font; the key is then empty, and so is
    // textFontSize(), which is derived from it.
    return font ? QVariant(*font) : QVariant();
}

void CComponent::setTextFont(const QVariant &value)
{
    // Asks for the exact type, because QVariant could also turn a string into a font and such
    // values are not accepted here.
    if (value.typeId() != QMetaType::QFont) {
        return;
    }
    const QFont font = value.value<QFont>();
    runPattern(
        QStringLiteral("textFont"), value,
        [&] { componentCoreDoc(*this)->mDefComponentText.SetFont(font); },
        [&] { m_comp->SetFont(font); }, QStringLiteral("Set Font"));
}

QVariant CComponent::textFontSize() const
{
    const QVariant font = textFont();
    // QFont reports -1 as its point size when the size was set in pixels, so a valid answer is not
    // necessarily positive.
    return font.isValid() ? QVariant(font.value<QFont>().pointSizeF()) : QVariant();
}

void CComponent::setTextFontSize(const QVariant &value)
{
    if (!isNumberValue(value) || value.toDouble() <= 0.0) {
        return; // a font has a positive size
    }
    if (sentToEditedText(*this, QStringLiteral("textFontSize"), value)) {
        return;
    }
    // Narrowed to float precision before use, so 10.1 arrives as roughly 10.1000004.
    const double size = double(value.toFloat());
    runPattern(
        QStringLiteral("textFontSize"), value,
        [&] { componentCoreDoc(*this)->mDefComponentText.SetFontSize(size); },
        [&] { m_comp->SetFontSize(size); }, QStringLiteral("Set Font"));
}

void CComponent::changeFontSize(double delta)
{
    // A zero delta would only add an undo step that changes nothing.
    if (!styleGate(m_comp) || delta == 0.0) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("textFontSize"));
    if (CFTCoreDoc *core = componentCoreDoc(*this)) {
        // The default style moves by whole points, cut towards zero: a delta of 1.5 reaches it as
        // 1, while the object itself gets 1.5.
        core->mDefComponentText.ChangeFontSize(double(int(delta)));
    }
    if (UndoManager *um = undoManager()) {
        // The opposite change alone is not always the text as it was: letters without a font
        // of their own get one, sizes stop at 1 pt, a fractional size comes back off by a
        // rounding, and the frames of a chain share one text whose letters move between them
        // as they grow. The text (or a barcode's font size) as it was is put back too.
        const std::optional<QFont> font = m_comp->GetFont(nullptr);
        // The text and the font size are captured here, before ChangeFontSize() below runs. A size
        // of 0 records that the object had no font to restore.
        um->registerUndo(this, [guard = QPointer<CComponent>(this), delta,
                                before = m_comp->GetAttributedString(),
                                size = font ? font->pointSizeF() : 0.0] {
            if (!guard) {
                return;
            }
            // Has to come first: it registers the redo and moves the default style back. If the
            // saved text were restored before it, the opposite change would then alter the
            // restored text.
            guard->changeFontSize(-delta);
            CFTComponent *object = guard->ftComponent();
            // The text is written back only where the opposite change did not already reproduce
            // it.
            if (object && before && object->GetAttributedString() != before) {
                object->SetAttributedString(*before);
                guard->redraw();
            } else if (dynamic_cast<CFTBarCode *>(object) && size > 0.0 &&
                       object->GetFont(nullptr)->pointSizeF() != size) {
                object->SetFontSize(size);
                guard->redraw();
            }
        });
    }
    m_comp->ChangeFontSize(delta);
    redraw();
    nameStep(QStringLiteral("Set Font"));
    didChangeValueForKey(QStringLiteral("textFontSize"));
}

// ---- Spacing, inset, list ----------------------------------------------------------------------

namespace {

// The getter is called only after both gates pass, so its lambda may dereference the component.
// The extra gate is an ordinary argument and is evaluated by the caller before the null check in
// here.
template <typename Get> QVariant gatedNumber(const CFTComponent *c, bool extraGate, Get get)
{
    return styleGate(c) && extraGate ? QVariant(double(get())) : QVariant();
}

} // namespace

QVariant CComponent::textBetweenCharecter() const
{
    return gatedNumber(m_comp, true, [this] { return m_comp->GetSpacingCharacter(); });
}

void CComponent::setTextBetweenCharecter(const QVariant &value)
{
    // A value that is not a number is ignored; toFloat() would otherwise turn it into a spacing of
    // 0. The other spacing setters and the inset follow the same rule.
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textBetweenCharecter"), value, {},
            [&] { m_comp->SetSpacingCharacter(value.toFloat()); },
            QStringLiteral("Change Character Spacing"));
    }
}

QVariant CComponent::textBetweenLine() const
{
    return gatedNumber(m_comp, true, [this] { return m_comp->GetSpacingLine(); });
}

void CComponent::setTextBetweenLine(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textBetweenLine"), value, {},
            [&] { m_comp->SetSpacingLine(value.toFloat()); },
            QStringLiteral("Change Line Spacing"));
    }
}

QVariant CComponent::textBeforeParagraph() const
{
    return gatedNumber(m_comp, true, [this] { return m_comp->GetSpacingBeforeParagraph(); });
}

void CComponent::setTextBeforeParagraph(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textBeforeParagraph"), value, {},
            [&] { m_comp->SetSpacingBeforeParagraph(value.toFloat()); },
            QStringLiteral("Change Paragraph Spacing"));
    }
}

QVariant CComponent::textAfterParagraph() const
{
    return gatedNumber(m_comp, true, [this] { return m_comp->GetSpacingAfterParagraph(); });
}

void CComponent::setTextAfterParagraph(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textAfterParagraph"), value, {},
            [&] { m_comp->SetSpacingAfterParagraph(value.toFloat()); },
            QStringLiteral("Change Paragraph Spacing"));
    }
}

QVariant CComponent::textInsetMargin() const
{
    // m_comp is tested here as well, because this argument is evaluated before gatedNumber() can
    // look at the pointer.
    return gatedNumber(m_comp, m_comp && m_comp->canSetInsetOffset(),
                       [this] { return m_comp->GetInsetOffset(); });
}

void CComponent::setTextInsetMargin(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textInsetMargin"), value, {},
            [&] { m_comp->SetInsetOffset(double(value.toFloat())); },
            QStringLiteral("Change Inset Margin"));
    }
}

QVariant CComponent::textListType() const
{
    // Needs both the style gate and the object's own consent to lists; the gate comes first
    // because it also covers a null component.
    return styleGate(m_comp) && m_comp->canSetListType() ? QVariant(int(m_comp->GetListType()))
                                                         : QVariant();
}

void CComponent::setTextListType(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textListType"), value, {}, [&] { m_comp->SetListType(intOf(value)); },
            QStringLiteral("Change List"));
    }
}

// ---- Style commands and the whole-text step ----------------------------------------------------

QVariant CComponent::textStyleCommand() const
{
    // Says only that style commands are available, not which style is active; the commands
    // themselves go through runTextStyleCommand().
    return styleGate(m_comp) ? QVariant(true) : QVariant();
}

void CComponent::setTextAttributedString(const AttributedString &newText,
                                         const AttributedString &oldText)
{
    UndoManager *um = undoManager();
    if (!m_comp) {
        return;
    }
    if (um) {
        // Undo is the same call with the texts swapped. After a change from A to B the entry holds
        // (A, B); running it writes A and registers (B, A), which is the redo.
        um->registerUndo(this, [guard = QPointer<CComponent>(this), newText, oldText] {
            if (guard) {
                guard->setTextAttributedString(oldText, newText);
            }
        });
    }
    // On the first run the object holds the new text already.
    if (um && (um->isUndoing() || um->isRedoing())) {
        BusyScopeFor busy(*this);
        m_comp->SetAttributedString(newText);
    }
    redraw();
    nameStep(QStringLiteral("Set Attributed String"), true);
}

// Picks the command by its key, and a key not listed below changes nothing. Within this method
// only the two baseline commands read the value; the others take all they need from the key.
void CComponent::runTextStyleCommand(const QString &key, const QVariant &value)
{
    if (!styleGate(m_comp) || sentToEditedText(*this, key, value)) {
        return;
    }
    BusyScopeFor busy(*this);
    // Wraps a change whose exact reverse is not known: it reads text and font, runs the change,
    // reads the text again and records whichever of the two can restore the object. The change
    // must therefore not register an undo of its own.
    const auto step = [&](const QString &name, const std::function<void()> &change) {
        if (!name.isEmpty()) {
            nameStep(name);
        }
        // Both readings have to surround change(); taken later, this one would hold the new text
        // and undo would restore nothing.
        const std::optional<AttributedString> before = m_comp->GetAttributedString();
        const std::optional<QFont> fontBefore = m_comp->GetFont(nullptr);
        change();
        const std::optional<AttributedString> after = m_comp->GetAttributedString();
        if (before && after) {
            setTextAttributedString(*after, *before);
        } else if (fontBefore) {
            // Objects without a text of their own (barcodes) keep the style in their font.
            registerUndo(QStringLiteral("textFont"), *fontBefore);
            redraw();
        }
    };
    if (key == QLatin1String("textBold") || key == QLatin1String("textItalic")) {
        const bool bold = key == QLatin1String("textBold");
        step(bold ? QStringLiteral("Bold") : QStringLiteral("Italic"), [&] {
            const std::optional<QFont> font = m_comp->GetFont(nullptr);
            if (bold) {
                // Bold and italic are toggles measured against the font that the object reports.
                // With no font to ask, the style counts as off and the command switches it on.
                m_comp->setBold(!(font && font->bold()));
            } else {
                m_comp->setItalic(!(font && font->italic()));
            }
        });
    } else if (key == QLatin1String("textOutline")) {
        step(QStringLiteral("Outline"), [&] { m_comp->outline(); });
    } else if (key == QLatin1String("textUnderline")) {
        step(QStringLiteral("Underline"), [&] { m_comp->underline(); });
    } else if (key == QLatin1String("textBaseline")) {
        if (isNumberValue(value)) {
            // No name is passed, so the step is named only by setTextAttributedString().
            step({}, [&] { m_comp->setBaseline(float(value.toDouble())); });
        }
    } else if (key == QLatin1String("textChangeBaseline")) {
        if (!isNumberValue(value)) {
            return;
        }
        const double delta = value.toDouble();
        if (UndoManager *um = undoManager()) {
            // Recorded as the opposite delta instead of a whole text: a change of 2 is undone by
            // running this same branch with -2, which in turn registers 2 for redo.
            um->registerUndo(this, [guard = QPointer<CComponent>(this), delta] {
                if (guard) {
                    guard->runTextStyleCommand(QStringLiteral("textChangeBaseline"), -delta);
                }
            });
        }
        m_comp->changeBaseline(delta);
        redraw();
        nameStep(QStringLiteral("Change Baseline"));
    } else if (key == QLatin1String("textTightenKerning") ||
               key == QLatin1String("textLoosenKerning")) {
        const bool tighten = key == QLatin1String("textTightenKerning");
        if (UndoManager *um = undoManager()) {
            // Tightening is undone by loosening and the other way round. The true handed over is
            // not read by these branches.
            um->registerUndo(this, [guard = QPointer<CComponent>(this), tighten] {
                if (guard) {
                    guard->runTextStyleCommand(tighten ? QStringLiteral("textLoosenKerning")
                                                       : QStringLiteral("textTightenKerning"),
                                               true);
                }
            });
        }
        // Kerning changes the character spacing, so observers of that key are notified although
        // the command has another name.
        willChangeValueForKey(QStringLiteral("textBetweenCharecter"));
        if (tighten) {
            m_comp->tightenKerning();
        } else {
            m_comp->loosenKerning();
        }
        redraw();
        nameStep(tighten ? QStringLiteral("Tighten Kerning") : QStringLiteral("Loosen Kerning"));
        didChangeValueForKey(QStringLiteral("textBetweenCharecter"));
    } else if (key == QLatin1String("textIncreseFontSize") ||
               key == QLatin1String("textDecreseFontSize")) {
        // One point up or down. changeFontSize() registers its own undo, so this branch must not
        // add another.
        changeFontSize(key == QLatin1String("textIncreseFontSize") ? 1.0 : -1.0);
    }
}

QVariant CComponent::textHyphenation() const
{
    return styleGate(m_comp) ? QVariant(m_comp->IsHyphenation()) : QVariant();
}

void CComponent::setTextHyphenation(const QVariant &value)
{
    // An invalid value means no choice was made; toBool() would read it as false and switch
    // hyphenation off.
    if (!value.isValid()) {
        return;
    }
    const bool on = value.toBool();
    runPattern(
        QStringLiteral("textHyphenation"), QVariant(on), {},
        [&] {
            // The text is compared around the switch and recorded as a whole-text step, so that
            // undo also restores what SetHyphenation() altered in the text itself.
            const std::optional<AttributedString> before = m_comp->GetAttributedString();
            m_comp->SetHyphenation(on);
            const std::optional<AttributedString> after = m_comp->GetAttributedString();
            if (before && after) {
                setTextAttributedString(*after, *before);
            }
        },
        QStringLiteral("Hyphenation"));
}

// ---- Text wrap ---------------------------------------------------------------------------------

QVariant CComponent::textHasWrap() const
{
    return m_comp ? QVariant(m_comp->GetWrapType() != wrapTextNone) : QVariant();
}

void CComponent::setTextHasWrap(const QVariant &value)
{
    if (!value.isValid()) {
        return;
    }
    const bool on = value.toBool();
    // Switching on selects wrapTextInward; another kind is chosen afterwards with
    // setTextWrapType(). The value is passed on as a plain bool, the same type that textHasWrap()
    // returns.
    runPattern(
        QStringLiteral("textHasWrap"), QVariant(on), {},
        [&] { m_comp->SetWrapType(on ? wrapTextInward : wrapTextNone); },
        QStringLiteral("Toggle Wrapping"));
}

QVariant CComponent::textWrapType() const
{
    // A kind exists only while wrapping is on. textHasWrap() also covers the missing component, so
    // m_comp can be used here and in textWrapInset().
    return textHasWrap().toBool() ? QVariant(int(m_comp->GetWrapType())) : QVariant();
}

void CComponent::setTextWrapType(const QVariant &value)
{
    // "None" is chosen with the wrap switch, not as a kind.
    if (isNumberValue(value) && intOf(value) != wrapTextNone) {
        runPattern(
            QStringLiteral("textWrapType"), value, {}, [&] { m_comp->SetWrapType(intOf(value)); },
            QStringLiteral("Change Wrapping Type"));
    }
}

QVariant CComponent::textWrapInset() const
{
    return textHasWrap().toBool() ? QVariant(m_comp->GetInset()) : QVariant();
}

void CComponent::setTextWrapInset(const QVariant &value)
{
    if (isNumberValue(value)) {
        runPattern(
            QStringLiteral("textWrapInset"), value, {}, [&] { m_comp->SetInset(value.toDouble()); },
            QStringLiteral("Change Wrapping Inset"));
    }
}

// ---- Capitalisation ----------------------------------------------------------------------------

QVariant CComponent::canSetTextCapitalization() const
{
    // Always a valid bool, false without a component, unlike the getters that answer with an empty
    // value.
    return m_comp && m_comp->canSetTextCapitalization();
}

QVariant CComponent::textCapitalization() const
{
    return canSetTextCapitalization().toBool() ? QVariant(int(m_comp->textCapitalization()))
                                               : QVariant();
}

void CComponent::setTextCapitalization(const QVariant &value)
{
    if (isNumberValue(value)) {
        // Carries no step name; when the change comes through setCompCapitalization(), that method
        // supplies it.
        runPattern(
            QStringLiteral("textCapitalization"), value, {},
            [&] { m_comp->setTextCapitalization(intOf(value)); }, QString());
    }
}

QVariant CComponent::compCapitalization() const
{
    const QVariant mode = textCapitalization();
    // Only the low three bits are reported, which is enough for the modes 1, 2 and 4 used by the
    // switches below.
    return mode.isValid() ? QVariant(mode.toInt() & 0x07) : QVariant();
}

void CComponent::setCompCapitalization(const QVariant &value)
{
    if (!canSetTextCapitalization().toBool() || !isNumberValue(value)) {
        return;
    }
    UndoManager *um = undoManager();
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("compCapitalization"));
    // The two registrations bracket the inner step, so undo and redo redraw and keep the name.
    const auto bracket = [this, um] {
        if (um) {
            um->registerUndo(this, [guard = QPointer<CComponent>(this)] {
                if (guard) {
                    // The 0 is not applied to the text. When this runs during undo or redo, the
                    // replaying check below skips the inner setter, and the number is needed only
                    // to pass the check at the top.
                    guard->setCompCapitalization(0);
                }
            });
        }
    };
    // Undone or redone, each marker registers only its own inverse (two would double the
    // markers at every round).
    const bool replaying = um && (um->isUndoing() || um->isRedoing());
    bracket();
    // A first run leaves marker, inner change, marker. Undo meets the second marker, then the
    // inner change that really restores the mode, then the first marker; each marker redraws, sets
    // the name and registers one marker for redo.
    if (!replaying) {
        setTextCapitalization(intOf(value));
        bracket();
    }
    redraw();
    nameStep(QStringLiteral("Change Capitalization"));
    didChangeValueForKey(QStringLiteral("compCapitalization"));
}

namespace {

int modeIs(const QVariant &mode, int wanted)
{
    // A missing mode counts as off, so the three switches below answer 0 or 1 and are never empty.
    return mode.isValid() && mode.toInt() == wanted ? 1 : 0;
}

} // namespace

QVariant CComponent::textUppercase() const
{
    return modeIs(textCapitalization(), 1);
}

void CComponent::setTextUppercase(const QVariant &value)
{
    // The modes exclude each other because they share one value: 1 selects uppercase, and anything
    // else sets mode 0, whichever mode was active before. The other two switches work alike with 2
    // and 4.
    setCompCapitalization(intOf(value) == 1 ? 1 : 0);
}

QVariant CComponent::textLowercase() const
{
    return modeIs(textCapitalization(), 2);
}

void CComponent::setTextLowercase(const QVariant &value)
{
    setCompCapitalization(intOf(value) == 1 ? 2 : 0);
}

QVariant CComponent::textCapitalize() const
{
    return modeIs(textCapitalization(), 4);
}

void CComponent::setTextCapitalize(const QVariant &value)
{
    setCompCapitalization(intOf(value) == 1 ? 4 : 0);
}

// ---- Linked-text primitives --------------------------------------------------------------------

void CComponent::insertAttributedString(const AttributedString &text, qsizetype index)
{
    // Only a CFTTextExt with a storage can take the text; for any other component the call does
    // nothing. The storage is edited directly, without notification, redraw or step name, so those
    // are left to the caller.
    auto *frame = dynamic_cast<CFTTextExt *>(m_comp);
    TextStorage *storage = frame ? frame->textStorage() : nullptr;
    if (!storage) {
        return;
    }
    // Brought into the text before use, so index 12 in a text of 10 characters appends at 10. The
    // undo closure takes this corrected position, not the one passed in.
    const qsizetype at = std::clamp<qsizetype>(index, 0, storage->length());
    if (UndoManager *um = undoManager()) {
        um->registerUndo(this, [guard = QPointer<CComponent>(this), at, n = text.length()] {
            if (guard) {
                guard->deleteCharactersInRange(at, n);
            }
        });
    }
    storage->replaceCharacters({at, 0}, text);
}

void CComponent::deleteCharactersInRange(qsizetype location, qsizetype length)
{
    auto *frame = dynamic_cast<CFTTextExt *>(m_comp);
    TextStorage *storage = frame ? frame->textStorage() : nullptr;
    if (!storage) {
        return;
    }
    const qsizetype at = std::clamp<qsizetype>(location, 0, storage->length());
    // Limited to what follows the start: location 8 and length 5 in a text of 10 give 2
    // characters. The start is clamped first, so the upper limit cannot be negative, which
    // std::clamp requires.
    const qsizetype n = std::clamp<qsizetype>(length, 0, storage->length() - at);
    // Copied with its attributes before the removal, because undo inserts exactly this piece at
    // the same position.
    const AttributedString removed = storage->attributedString().mid({at, n});
    if (UndoManager *um = undoManager()) {
        um->registerUndo(this, [guard = QPointer<CComponent>(this), removed, at] {
            if (guard) {
                guard->insertAttributedString(removed, at);
            }
        });
    }
    storage->replaceCharacters({at, n}, QString());
}

} // namespace lw
