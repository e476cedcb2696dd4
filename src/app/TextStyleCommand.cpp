/*
 * Turns a menu action into a property key with a value, then carries that write out in one of two
 * ways. A whole object is changed through its own setters. A range of a text being edited is
 * changed run by run, by a function that changeOf builds from the write and the first value of the
 * range. A caret has no characters, so the same function is applied to the typing attributes
 * instead. An invalid QVariant from that function means that the attribute is to be removed.
 */
#include "TextStyleCommand.h"

#include "CFTComponent.h"
#include "CFTTextExt.h"
#include "TextFormats.h"
#include "TextStorage.h"

#include <QFont>

#include <functional>

namespace lw {

namespace {

const QString kFont = QStringLiteral("textFont");
const QString kItalic = QStringLiteral("textItalic");
const QString kBold = QStringLiteral("textBold");
const QString kOutline = QStringLiteral("textOutline");
const QString kUnderline = QStringLiteral("textUnderline");
const QString kBetween = QStringLiteral("textBetweenCharecter");
const QString kTighten = QStringLiteral("textTightenKerning");
const QString kLoosen = QStringLiteral("textLoosenKerning");
const QString kBaseline = QStringLiteral("textBaseline");
const QString kChangeBaseline = QStringLiteral("textChangeBaseline");
const QString kLigature = QStringLiteral("textLigature");

constexpr double kOutlineWidth = 3.0;
constexpr int kSingleUnderline = 1;

// One line of the action table. The key is a pointer to one of the constants above, so it has to
// be dereferenced before it is compared or copied.
struct Row {
    const char *action;
    int tag; // -1: any
    const QString *key;
    QVariant value;
};

const std::vector<Row> &table()
{
    // The first matching row wins. "addFontTrait:" stands here twice and is told apart by its tag:
    // 1 gives italic, 2 gives bold. The value true of a toggle is a placeholder, because the
    // present state of the text decides whether it goes on or off.
    static const std::vector<Row> rows = {
        {"addFontTrait:", 1, &kItalic, true},
        {"addFontTrait:", 2, &kBold, true},
        {"outline:", -1, &kOutline, true},
        {"underline:", -1, &kUnderline, true},
        {"useStandardKerning:", -1, &kBetween, 0},
        {"turnOffKerning:", -1, &kBetween, 0},
        {"tightenKerning:", -1, &kTighten, true},
        {"loosenKerning:", -1, &kLoosen, true},
        {"unscript:", -1, &kBaseline, 0},
        {"superscript:", -1, &kChangeBaseline, 4},
        {"subscript:", -1, &kChangeBaseline, -4},
        {"raiseBaseline:", -1, &kChangeBaseline, 1},
        {"lowerBaseline:", -1, &kChangeBaseline, -1},
        {"useStandardLigatures:", -1, &kLigature, 1},
        {"turnOffLigatures:", -1, &kLigature, 0},
        {"useAllLigatures:", -1, &kLigature, 2},
    };
    return rows;
}

// A missing or non-numeric attribute counts as 0, which lets a step start from nothing: loosening
// a run without a kern gives 0 + 0.1.
double numberIn(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// Runs `change` over every run of one attribute inside the range; an invalid answer removes
// the attribute from the run.
void walkRuns(TextStorage &storage, TextStyleCommand::Range range, const QString &name,
              const std::function<QVariant(const QVariant &)> &change)
{
    // The runs are collected before anything is written, because adding or removing an attribute
    // may move the run boundaries this walk depends on.
    QList<std::pair<TextStyleCommand::Range, QVariant>> runs;
    for (qsizetype pos = range.location; pos < range.end();) {
        TextStyleCommand::Range run;
        const QVariant value = storage.attribute(name, pos, &run);
        // A run may reach past the range and is cut to it: for the range {2, 4} inside a run {0,
        // 10}, the end is min(10, 6) = 6 and the piece is {2, 4}.
        const qsizetype end = std::min(run.end(), range.end());
        // A run that does not get past pos would keep the loop going for ever.
        if (end <= pos) {
            break;
        }
        runs.append({{pos, end - pos}, value});
        pos = end;
    }
    // The writes are grouped, so that the storage handles them as one edit; its attributes are
    // then fixed once over the whole range.
    storage.beginEditing();
    for (const auto &[run, value] : runs) {
        const QVariant changed = change(value);
        if (changed.isValid()) {
            storage.addAttribute(run, name, changed);
        } else {
            storage.removeAttribute(run, name);
        }
    }
    storage.endEditing();
    storage.fixAttributesInRange(range);
}

// Ignores the old values, so runs that differed before end with the same value.
void setAttribute(TextStorage &storage, TextStyleCommand::Range range, const QString &name,
                  const QVariant &value)
{
    walkRuns(storage, range, name, [&value](const QVariant &) { return value; });
}

// The change of one attribute value (the typing attributes' or a run's) a write makes; the
// first value of the range decides toggles, so that the whole range ends alike.
std::function<QVariant(const QVariant &)> changeOf(const TextStyleWrite &write,
                                                   const QVariant &first, QString *name)
{
    const QString &key = write.key;
    if (key == kBold || key == kItalic) {
        *name = TextAttribute::Font;
        // A run without a font shows the text system's default font: the trait is added to
        // that one, so that family and size stay what the user sees.
        const QFont firstFont =
            first.typeId() == QMetaType::QFont ? first.value<QFont>() : TextFormats::defaultFont();
        // Decided once, from the first font, and not again for each run: with a bold first run and
        // a plain second one, `on` is false and both end plain.
        const bool on = key == kBold ? !firstFont.bold() : !firstFont.italic();
        const bool bold = key == kBold;
        return [on, bold](const QVariant &v) -> QVariant {
            QFont font =
                v.typeId() == QMetaType::QFont ? v.value<QFont>() : TextFormats::defaultFont();
            if (bold) {
                font.setBold(on);
            } else {
                font.setItalic(on);
            }
            return font;
        };
    }
    if (key == kOutline) {
        *name = TextAttribute::StrokeWidth;
        // Any width other than 0 counts as outlined, and toggling it off removes the attribute
        // instead of writing a 0.
        const QVariant value = numberIn(first) == 0.0 ? QVariant(kOutlineWidth) : QVariant();
        return [value](const QVariant &) { return value; };
    }
    if (key == kUnderline) {
        *name = TextAttribute::Underline;
        const QVariant value = first.toInt() == 0 ? QVariant(kSingleUnderline) : QVariant();
        return [value](const QVariant &) { return value; };
    }
    if (key == kBetween) {
        *name = TextAttribute::Kern;
        const double kern = numberIn(write.value);
        // A kern of 0 is expressed by having no attribute. The steps below differ: they store
        // their result even when it comes back to 0.
        return [kern](const QVariant &) { return kern == 0.0 ? QVariant() : QVariant(kern); };
    }
    if (key == kTighten || key == kLoosen) {
        *name = TextAttribute::Kern;
        const double step = key == kLoosen ? TextStyleCommand::kKerningStep
                                           : -TextStyleCommand::kKerningStep;
        // The step is added to the run's own kern, so differences inside the range survive: runs
        // at 0 and 1.0 become 0.1 and 1.1 when loosened.
        return [step](const QVariant &v) { return QVariant(numberIn(v) + step); };
    }
    if (key == kBaseline) {
        *name = TextAttribute::BaselineOffset;
        const double offset = numberIn(write.value);
        return [offset](const QVariant &) {
            return offset == 0.0 ? QVariant() : QVariant(offset);
        };
    }
    if (key == kChangeBaseline) {
        *name = TextAttribute::BaselineOffset;
        const double delta = numberIn(write.value);
        // Shifts add up in the same way: superscript applied twice to plain text gives 4 + 4 = 8
        // points, until unscript removes the offset.
        return [delta](const QVariant &v) { return QVariant(numberIn(v) + delta); };
    }
    if (key == kLigature) {
        *name = TextAttribute::Ligature;
        const int ligature = write.value.toInt();
        // 1, the default, is no attribute at all.
        return [ligature](const QVariant &) {
            return ligature == 1 ? QVariant() : QVariant(ligature);
        };
    }
    if (key == kFont && write.value.typeId() == QMetaType::QFont) {
        *name = TextAttribute::Font;
        const QVariant font = write.value;
        return [font](const QVariant &) { return font; };
    }
    // An unknown key, or a font key whose value is no QFont, leaves *name untouched. applyToRange
    // recognises this case by the empty name and must not call the empty function.
    return {};
}

} // namespace

// Built once, on first use, in table order. The 16 rows give 15 names, because "addFontTrait:" is
// listed a single time.
const QStringList &TextStyleCommand::actions()
{
    static const QStringList list = [] {
        QStringList names;
        for (const Row &row : table()) {
            const QString name = QString::fromLatin1(row.action);
            if (!names.contains(name)) {
                names.append(name);
            }
        }
        return names;
    }();
    return list;
}

// Rows with tag -1 accept whatever tag comes in. For "addFontTrait:" with tag 2 the italic row is
// passed over and the bold row answers {"textBold", true}.
std::optional<TextStyleWrite> TextStyleCommand::writeFor(const QString &action, int tag)
{
    for (const Row &row : table()) {
        if (action == QLatin1String(row.action) && (row.tag < 0 || row.tag == tag)) {
            return TextStyleWrite{*row.key, row.value};
        }
    }
    return std::nullopt;
}

bool TextStyleCommand::applyToObject(CFTComponent &object, const TextStyleWrite &write)
{
    if (!object.canChangeTextStyle()) {
        return false;
    }
    const QString &key = write.key;
    auto *box = dynamic_cast<CFTTextExt *>(&object);
    if (key == kBold || key == kItalic) {
        // The toggle needs a font to read its present state from; an object that reports none is
        // left unchanged.
        const std::optional<QFont> font = object.GetFont(nullptr);
        if (!font) {
            return false;
        }
        if (key == kBold) {
            object.setBold(!font->bold());
        } else {
            object.setItalic(!font->italic());
        }
    } else if (key == kOutline) {
        object.outline();
    } else if (key == kUnderline) {
        object.underline();
    } else if (key == kBetween) {
        // The spacing is set outright here, while the tighten and loosen branch below moves it by
        // one step.
        object.SetSpacingCharacter(float(numberIn(write.value)));
    } else if (key == kTighten || key == kLoosen) {
        const bool loosen = key == kLoosen;
        if (box) {
            // The frames keep one kern for the chain.
            box->SetSpacingCharacter(
                float(box->GetSpacingCharacter() + (loosen ? kKerningStep : -kKerningStep)));
        } else if (loosen) {
            object.loosenKerning();
        } else {
            object.tightenKerning();
        }
    } else if (key == kBaseline) {
        object.setBaseline(float(numberIn(write.value)));
    } else if (key == kChangeBaseline) {
        object.changeBaseline(numberIn(write.value));
    } else if (key == kFont && write.value.typeId() == QMetaType::QFont) {
        object.SetFont(write.value.value<QFont>());
    } else if (key == kLigature) {
        // Ligatures are changed on a copy of the attributed text, over its full length, and the
        // copy is then set back. Empty text has no characters to carry the attribute, so the write
        // is refused.
        std::optional<AttributedString> text = object.GetAttributedString();
        if (!text || text->isEmpty()) {
            return false;
        }
        const int ligature = write.value.toInt();
        const Range whole{0, text->length()};
        if (ligature == 1) {
            text->removeAttribute(whole, TextAttribute::Ligature);
        } else {
            text->addAttribute(whole, TextAttribute::Ligature, ligature);
        }
        object.SetAttributedString(*text);
    } else {
        return false;
    }
    return true;
}

bool TextStyleCommand::applyToRange(TextStorage &storage, Range range, Attributes &typing,
                                    const TextStyleWrite &write)
{
    // The location is clamped first and the length then limited to what remains. In a text of 10
    // characters {8, 5} becomes {8, 2}, and {15, 3} becomes {10, 0}, which is treated as a caret
    // at the end.
    range.location = std::clamp<qsizetype>(range.location, 0, storage.length());
    range.length = std::clamp<qsizetype>(range.length, 0, storage.length() - range.location);
    QString name;
    // The attribute the write works on, then its first value.
    changeOf(write, {}, &name);
    if (name.isEmpty()) {
        return false;
    }
    const QVariant first = range.length == 0 ? typing.value(name)
                                             : storage.attribute(name, range.location);
    const auto change = changeOf(write, first, &name);
    if (range.length == 0) {
        // At a caret the typing attributes supply both the value that decides a toggle and the
        // value that is changed.
        const QVariant changed = change(typing.value(name));
        if (changed.isValid()) {
            typing.insert(name, changed);
        } else {
            typing.remove(name);
        }
        return true;
    }
    walkRuns(storage, range, name, change);
    return true;
}

bool TextStyleCommand::applyColourToRange(TextStorage &storage, Range range, Attributes &typing,
                                          const QVariant &colour)
{
    range.location = std::clamp<qsizetype>(range.location, 0, storage.length());
    range.length = std::clamp<qsizetype>(range.length, 0, storage.length() - range.location);
    // A colour is no toggle, so no first value has to be read before writing.
    if (range.length == 0) {
        typing.insert(TextAttribute::ForegroundColor, colour);
        return true;
    }
    setAttribute(storage, range, TextAttribute::ForegroundColor, colour);
    return true;
}

bool TextStyleCommand::applyFontToRange(TextStorage &storage, Range range, Attributes &typing,
                                        const QFont &font)
{
    // No row of the action table carries this key; a font comes in through here, and the range and
    // caret handling is shared with the other styles.
    return applyToRange(storage, range, typing, TextStyleWrite{kFont, font});
}

} // namespace lw
