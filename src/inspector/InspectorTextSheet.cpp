// The Text sheet of the properties panel: text format, spacing, capitalisation and wrapping of
// the selected texts, and the barcode group (type, input, value typed live, data file, counter,
// options, scale). The groups shown follow the selection (PanelArrangement); the address-block
// and merge-field groups are built in InspectorFieldGroups.cpp.

#include "InspectorController.h"

#include "AComponent.h"
#include "Barcode.h"
#include "BarcodeDataFormatter.h"
#include "BindingHelpers.h"
#include "CCMeasurementUnitsFormatter.h"
#include "CCPercentFormatter.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "FormatPanels.h"
#include "IArrayController.h"
#include "InspectorIcons.h"
#include "InspectorSheetSupport.h"
#include "InspectorTransforms.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "LabelBuilder.h"
#include "PanelArrangement.h"
#include "PanelControls.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>

namespace lw {

using namespace panelsupport;

namespace {

// Reads the selection's array controller from the window's "selectedComponentsController" key. The
// result is null without a window, or when the value is not an IArrayController, so callers test
// it or hand it to code that takes null.
IArrayController *selectionController(KeyValue *mainWC)
{
    // The panel can be without a document: linkInspector sets a null window when the one it
    // follows closes.
    if (!mainWC) {
        return nullptr;
    }
    return qobject_cast<IArrayController *>(
        KeyValue::fromVariant(mainWC->value(QStringLiteral("selectedComponentsController"))));
}

// Refuses a keystroke that would make text a selected barcode cannot take.
class BarcodeDataValidator : public QValidator
{
public:
    // Takes a function instead of a pointer, because the panel moves from window to window while
    // the field and its validator stay. Each check asks for the window of that moment.
    BarcodeDataValidator(std::function<KeyValue *()> mainWC, QObject *parent)
        : QValidator(parent), m_mainWC(std::move(mainWC))
    {
    }
    // Answers only Acceptable or Invalid, never Intermediate. Invalid makes QLineEdit drop the
    // keystroke and emit inputRejected, which the sheet uses to show the reason. Acceptable lets
    // the edit through, and textEdited then writes it to the barcode.
    State validate(QString &input, int &) const override
    {
        BarcodeDataFormatter formatter(selectionController(m_mainWC()));
        return formatter.isPartialStringValid(input) ? Acceptable : Invalid;
    }

private:
    std::function<KeyValue *()> m_mainWC;
};

// A row of picture buttons, one per entry of a list; each is on while the selection's value
// is its id and writes its id when clicked.
QList<QPushButton *> pictureRow(InspectorController *panel, QWidget *parent, QGridLayout *grid,
                                int row, const QString &keyPath, const QVariantList &entries,
                                const QString &iconPrefix, const QStringList &toolTips,
                                const ValueTransform &summary)
{
    QList<QPushButton *> buttons;
    auto *box = new QHBoxLayout;
    box->setSpacing(2);
    for (int i = 0; i < entries.size(); ++i) {
        // Copied into both functions below, since they run long after this loop has ended.
        const QVariant id = entries[i].toMap().value(QStringLiteral("id"));
        auto *b = new QPushButton(parent);
        b->setCheckable(true);
        takesKeys(b);
        // The icon's name is the prefix followed by the id: with the prefix "textAlign" and the id
        // 2 it is "textAlign2". An id without a picture of that name gets an empty icon.
        setInspectorIcon(b, iconPrefix + id.toString());
        b->setIconSize(QSize(20, 20));
        // Tips match entries by position, so their order must be that of the list. An entry past
        // the last tip gets an empty one, and a tip past the last entry is not used.
        b->setToolTip(toolTips.value(i));
        // The first function turns the selection's value into on or off, the second turns a click
        // into the value to write. The second ignores the button's state, so a click on a button
        // that is already on writes the same id again and does not clear it.
        const ControlBindingOptions o = makeOpt(
            placeholdersNone, summary,
            [id](const QVariant &v) {
                // Markers and missing values are ruled out before the comparison, because toInt()
                // gives 0 for a value that is not a number and would light the button whose id is
                // 0.
                return QVariant(!isKeyValueMarker(v) && v.isValid() && v.toInt() == id.toInt());
            },
            {}, [id](const QVariant &) { return id; });
        bindTo(panel, keyPath, nullptr, {}, b, o);
        box->addWidget(b);
        buttons << b;
    }
    box->addStretch(1);
    grid->addLayout(box, row, 1, 1, 2);
    return buttons;
}

// Turns {"id", "lname"} maps into the value and title pairs the combo boxes are bound with, in the
// same order. An entry without "lname" keeps its place with an empty title.
QList<QPair<QVariant, QString>> listOf(const QVariantList &entries)
{
    QList<QPair<QVariant, QString>> list;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        list.append(
            {map.value(QStringLiteral("id")), map.value(QStringLiteral("lname")).toString()});
    }
    return list;
}

// Starts one group of the sheet: a widget of its own with a three-column grid whose middle column
// takes the spare width. The widget is stored through `view`, so the outlet is set before the
// group is filled, and updateTextGroups can later show or hide the group as a whole.
QGridLayout *groupGrid(QWidget *&view, QWidget *parent, QVBoxLayout *layout)
{
    view = new QWidget(parent);
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    layout->addWidget(view);
    return grid;
}

} // namespace

// Builds the groups one after another, each in its own widget, binds their controls to key paths
// of the selection, then puts the groups in their final order and shows those the selection asks
// for. The page has no parent here, so the caller has to take it over. The outlets are filled on
// the way, and updateTextGroups needs them, so it is called last.
QWidget *InspectorController::buildTextSheet()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    TextOutlets &o = m_outlets.text;
    const Options &opt = options();
    const PanelTransforms &t = panelTransforms();

    // Text format.
    QGridLayout *grid = groupGrid(o.formatView, page, layout);
    QWidget *v = o.formatView;
    // The next free line of the current grid. makeGroup takes it by reference and may move it on,
    // so rows have to be added from top to bottom.
    int row = 0;
    grid->addWidget(section("Format", v), row++, 0, 1, 3);
    auto *alignLabel = label(v);
    setLable(lableFor(cc("Alignment"), colonLabel), alignLabel);
    grid->addWidget(alignLabel, row, 0);
    // The application's objects list three alignments; justified text is the Format menu's.
    o.alignment = pictureRow(this, v, grid, row++, selCompKey(QStringLiteral(".textAlignment")),
                             AComponent::textAlignments(), QStringLiteral("textAlign"),
                             {cc("Align text to the left"), cc("Center text"),
                              cc("Align text to the right"), cc("Justify text")},
                             t.oneOrNone);
    auto *vLabel = label(v);
    setLable(lableFor(cc("Vertical Expansion"), colonLabel), vLabel);
    grid->addWidget(vLabel, row, 0);
    o.vAlignment = pictureRow(this, v, grid, row++, selCompKey(QStringLiteral(".vAlignment")),
                              CComponent::textVAlignments(), QStringLiteral("textVAlign"),
                              {cc("Set the object to grow from top to bottom"),
                               cc("Set the object to grow up and down from the center"),
                               cc("Set the object to grow from bottom to top")},
                              t.oneOrNone);
    auto *colorLabel = label(v);
    o.color = new ColorWell(v);
    o.color->setToolTip(cc("Click to choose the text color"));
    grid->addWidget(colorLabel, row, 0);
    grid->addWidget(o.color, row++, 1, Qt::AlignLeft);
    bindTo(this, selCompKey(QStringLiteral(".textColor")), colorLabel,
           lableFor(cc("Text Color"), colonLabel), o.color, opt.colour);

    // The slider covers 5 to 72 points, while the field takes anything from 0 up without an upper
    // limit. A size of 96 can thus be typed although the slider ends at 72. There is no stepper;
    // the A+ and A- buttons below do that work.
    o.size = makeGroup(v, grid, row, true, false, true, cc("Set the font size"));
    bindGroup(this, selCompKey(QStringLiteral(".textFontSize")), o.size.label,
              lableFor(cc("Size"), colonLabel), o.size.slider, 5, 72, 0, opt.last, o.size.field,
              new CCMeasurementUnitsFormatter(cardUnitsPoints), 0, kNoLimit, opt.text, nullptr, 0,
              false, {});
    auto *sizeButtons = new QHBoxLayout;
    o.incSize = button(v, QStringLiteral("A+"), cc("Increase the font size by 1 pt"));
    o.decSize = button(v, QStringLiteral("A-"), cc("Decrease the font size by 1 pt"));
    o.fonts = button(v, cc("Fonts (InspectorButton)"), cc("Click to show the Font window"));
    sizeButtons->addWidget(o.incSize);
    sizeButtons->addWidget(o.decSize);
    sizeButtons->addWidget(o.fonts);
    sizeButtons->addStretch(1);
    grid->addLayout(sizeButtons, row++, 1, 1, 2);
    // The two size buttons act through key paths of the selection, unlike the font button, which
    // calls a slot of the panel.
    bindTo(this, selCompKey(QStringLiteral(".textIncreseFontSize")), nullptr, {}, o.incSize,
           opt.last);
    bindTo(this, selCompKey(QStringLiteral(".textDecreseFontSize")), nullptr, {}, o.decSize,
           opt.last);
    connect(o.fonts, &QPushButton::clicked, this, &InspectorController::showFontsButton);

    auto *listLabel = label(v);
    o.list = new QComboBox(v);
    o.list->setToolTip(cc("Convert selected paragraphs to a bulleted or numbered list."));
    grid->addWidget(listLabel, row, 0);
    grid->addWidget(o.list, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".textListType")), listLabel,
           lableFor(cc("List"), colonLabel), o.list, listOf(CComponent::textListTypes()), opt.list);

    // Spacing.
    grid->addWidget(section("Spacing", v), row++, 0, 1, 3);
    // One row of the table below. `group` points into the outlets, so the loop fills the panel's
    // own members.
    struct Spacing {
        Group *group;
        const char *title, *key, *tip;
        double min, step;
    };
    // The first two distances may be negative, which pulls characters or lines closer together;
    // the other three start at 0. Characters step by 0.1 because a whole point is coarse between
    // letters, the rest by 1.
    const Spacing spacings[] = {
        {&o.betweenCharacters, "Between Characters", ".textBetweenCharecter",
         "Set the space between text characters.", -kNoLimit, 0.1},
        {&o.betweenLines, "Between Lines", ".textBetweenLine",
         "Set the space between lines of text.", -kNoLimit, 1},
        {&o.beforeParagraph, "Before Paragraph", ".textBeforeParagraph",
         "Set the space before a paragraph.", 0, 1},
        {&o.afterParagraph, "After Paragraph", ".textAfterParagraph",
         "Set the space after a paragraph.", 0, 1},
        {&o.insetMargin, "Inset Margin", ".textInsetMargin",
         "Set the space between text and the borders of the text box.", 0, 1},
    };
    for (const Spacing &s : spacings) {
        *s.group = makeGroup(v, grid, row, true, true, false, cc(s.tip));
        // No slider here, so the slider arguments are empty. The field and the stepper write the
        // same key; the row's minimum bounds the value and its step is the stepper's.
        bindGroup(this, selCompKey(QString::fromLatin1(s.key)), s.group->label,
                  lableFor(cc(s.title), colonLabel), nullptr, 0, 0, 0, {}, s.group->field,
                  new CCMeasurementUnitsFormatter(cardUnitsPoints), s.min, kNoLimit, opt.text,
                  s.group->stepper, s.step, false, opt.last);
    }

    // Capitalisation.
    auto *capLabel = label(v);
    setLable(lableFor(cc("Capitalization"), colonLabel), capLabel);
    grid->addWidget(capLabel, row, 0);
    auto *caps = new QHBoxLayout;
    // `button` is the address of an outlet, so the loop both creates the button and stores it
    // where the rest of the panel finds it.
    const struct {
        QPushButton **button;
        const char *title, *key, *tip;
    } capitals[] = {
        {&o.uppercase, "AB", ".textUppercase", "Make all letters capital"},
        {&o.lowercase, "ab", ".textLowercase", "Make all letters small"},
        {&o.capitalize, "Ab", ".textCapitalize", "Capitalize the first letter of each word"},
    };
    for (const auto &c : capitals) {
        *c.button = button(v, QString::fromLatin1(c.title), cc(c.tip));
        (*c.button)->setCheckable(true);
        caps->addWidget(*c.button);
        bindTo(this, selCompKey(QString::fromLatin1(c.key)), nullptr, {}, *c.button, opt.last);
        // All three buttons share one enabling key, so they become available or grey together.
        bindEnabled(*c.button, this, selCompKey(QStringLiteral(".canSetTextCapitalization")),
                    opt.last);
    }
    caps->addStretch(1);
    grid->addLayout(caps, row++, 1, 1, 2);

    // Wrapping.
    o.wrapHas = checkBox(v, lableFor(cc("Object causes wrap"), sectionLabel),
                         cc("Select to wrap text around the object."));
    grid->addWidget(o.wrapHas, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".textHasWrap")), nullptr, {}, o.wrapHas, opt.mixed);
    auto *wrapLabel = label(v);
    setLable(lableFor(cc("Type"), colonLabel), wrapLabel);
    grid->addWidget(wrapLabel, row, 0);
    o.wrapType = pictureRow(this, v, grid, row++, selCompKey(QStringLiteral(".textWrapType")),
                            CComponent::textWrapTypes(), QStringLiteral("textWrap"),
                            {cc("Wrap text to the left of the object."),
                             cc("Wrap text to the right of the object."),
                             cc("Wrap text above and below the object."),
                             cc("Wrap text to the inward side of the object.")},
                            t.oneOrLast);
    o.wrapInset = makeGroup(v, grid, row, true, true, false,
                            cc("Set the space between the object and text around it."));
    bindGroup(this, selCompKey(QStringLiteral(".textWrapInset")), o.wrapInset.label,
              lableFor(cc("Extra Space"), colonLabel), nullptr, 0, 0, 0, {}, o.wrapInset.field,
              new CCMeasurementUnitsFormatter(cardUnitsPoints), 0, kNoLimit, opt.text,
              o.wrapInset.stepper, 1, false, opt.last);

    // Barcode: type and input.
    grid = groupGrid(o.barcodeHeadView, page, layout);
    // `grid`, `v` and `row` are reused for each group and have to move on together; rows count
    // from 0 again in every new grid.
    v = o.barcodeHeadView;
    row = 0;
    grid->addWidget(section("Barcode", v), row++, 0, 1, 3);
    o.barcodeType = new QComboBox(v);
    o.barcodeType->setToolTip(cc("Choose the barcode type"));
    grid->addWidget(o.barcodeType, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".barcodeType")), nullptr, {}, o.barcodeType,
           listOf(CComponent::barcodeTypes()), makeOpt(placeholdersIndex, t.oneOrLast));
    auto *inputLabel = label(v);
    o.barcodeInput = new QComboBox(v);
    o.barcodeInput->setToolTip(cc("Choose from where barcode data is taken"));
    grid->addWidget(inputLabel, row, 0);
    grid->addWidget(o.barcodeInput, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".barcodeInputType")), inputLabel,
           lableFor(cc("Input"), colonLabel), o.barcodeInput,
           listOf(CComponent::barcodeInputTypes()), makeOpt(placeholdersIndex, t.oneOrLast));

    // Value, checked while typed and written at every accepted keystroke.
    grid = groupGrid(o.barcodeValueView, page, layout);
    o.barcodeData = new QLineEdit(o.barcodeValueView);
    // The field owns the validator. It reads the panel's current window at each check, so it
    // follows a change of document without being replaced.
    o.barcodeData->setValidator(
        new BarcodeDataValidator([this] { return m_mainWC.data(); }, o.barcodeData));
    grid->addWidget(o.barcodeData, 0, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".barcodeData")), nullptr, {}, o.barcodeData,
           opt.textLast);
    // textEdited comes only from the user's typing. Text that the binding puts in the field when
    // the selection changes does not pass here and is not written back.
    connect(o.barcodeData, &QLineEdit::textEdited, this, [this](const QString &text) {
        clearRefusal();
        // One undo step per typed value: the first keystroke's step gives the old value back
        // (and its redo the last one typed); later keystrokes register nothing.
        const bool quiet = m_barcodeTyping && m_undo && m_undo->isUndoRegistrationEnabled();
        // `quiet` is worked out before the write and used again after it, so disabling and
        // enabling stay paired even if the write resets m_barcodeTyping. It is false when
        // registration is already off, so that state is left as found. Typing 1, 2, 3 registers a
        // step at 1 only; 2 and 3 are written quietly.
        if (quiet) {
            m_undo->disableUndoRegistration();
        }
        setValueForKeyPath(selCompKey(QStringLiteral(".barcodeData")), text);
        if (quiet) {
            m_undo->enableUndoRegistration();
        }
        // Later keystrokes belong to the same undo step until the field is left, Return is pressed
        // or the watch below reports a change.
        m_barcodeTyping = true;
    });
    // The next text typed after this starts an undo step of its own.
    connect(o.barcodeData, &QLineEdit::editingFinished, this, [this] { m_barcodeTyping = false; });
    // Watches the selection itself, with no property after the key. Without it, typing for a newly
    // selected barcode could count as a continuation of the last one, and its first change would
    // have no undo step.
    auto *typingWatch = new KeyValueObserver(this, selCompKey(), o.barcodeData);
    connect(typingWatch, &KeyValueObserver::valueChanged, this, [this] { m_barcodeTyping = false; });
    // Sent by QLineEdit when the validator answers Invalid. The text in the field is unchanged, so
    // the message is the only sign of the refused key; the next accepted keystroke clears it.
    connect(o.barcodeData, &QLineEdit::inputRejected, this, [this] {
        QLineEdit *field = m_outlets.text.barcodeData;
        // The validator refused the keystroke; say what the barcode takes.
        showRefusal(field,
                    BarcodeDataFormatter(selectionController(m_mainWC.data())).refusalMessage());
    });

    // Data file.
    grid = groupGrid(o.barcodeFileView, page, layout);
    v = o.barcodeFileView;
    o.barcodeFileChoose =
        button(v, lableFor(cc("Choose"), ellipsisLabel), cc("Select the file with barcode values"));
    o.barcodeFileName = new QLineEdit(v);
    o.barcodeFileName->setReadOnly(true);
    grid->addWidget(o.barcodeFileChoose, 0, 0);
    grid->addWidget(o.barcodeFileName, 0, 1, 1, 2);
    // Choosing a file is a command of the main window, so this key starts at the window controller
    // and not at the selection.
    bindTo(this, mainWCKey(QStringLiteral(".openDataFileForBarcode")), nullptr, {},
           o.barcodeFileChoose, {});
    bindTo(this, selCompKey(QStringLiteral(".barcodeDataArrayFileName")), nullptr, {},
           o.barcodeFileName, opt.text);
    // The name is read-only and may be wider than the field, so the tip repeats it in full.
    // textChanged is used because the text is set by the binding, not typed.
    connect(o.barcodeFileName, &QLineEdit::textChanged, o.barcodeFileName, &QLineEdit::setToolTip);
    // Makes the options of a label that shows a value inside a sentence. The inner function keeps
    // its own copy of the format, as it outlives this call. With "Column: %1" and the value 3 the
    // label reads "Column: 3"; with no value or a marker it is empty, so no half sentence is
    // shown.
    const auto filled = [&t](const QString &format) {
        return makeOpt(placeholdersText, t.oneOrNone, [format](const QVariant &value) {
            return value.isValid() && !isKeyValueMarker(value)
                       ? QVariant(format.arg(value.toString()))
                       : QVariant(QString());
        });
    };
    o.barcodeFileColumn = new QLabel(v);
    o.barcodeFileQty = new QLabel(v);
    grid->addWidget(o.barcodeFileColumn, 1, 1);
    grid->addWidget(o.barcodeFileQty, 1, 2);
    // The translated text has the placeholder %@, which QString::arg does not know, so it becomes
    // %1 first. The replacement is done on the translation, wherever the translator put the
    // placeholder.
    bindTo(this, selCompKey(QStringLiteral(".barcodeDataArrayFileColumn")), nullptr, {},
           o.barcodeFileColumn,
           filled(cc("Column: %@").replace(QLatin1String("%@"), QLatin1String("%1"))));
    bindTo(this, selCompKey(QStringLiteral(".barcodeDataArrayQty")), nullptr, {}, o.barcodeFileQty,
           filled(cc("%@ barcodes accepted").replace(QLatin1String("%@"), QLatin1String("%1"))));

    // Counter.
    grid = groupGrid(o.barcodeCounterView, page, layout);
    v = o.barcodeCounterView;
    row = 0;
    // Groups and keys are matched by position: start, increment, number of digits.
    bindCounterGroups(v, grid, row, {&o.counterStart, &o.counterIncrement, &o.counterDigits},
                      {".barcodeCounterStart", ".barcodeCounterIncrement",
                       ".barcodeCounterQtyDigits"});
    // Only the number of digits can be locked by the barcode; start and increment get no enabling
    // key here. The casts give the list one element type.
    for (QWidget *w : {static_cast<QWidget *>(o.counterDigits.field),
                       static_cast<QWidget *>(o.counterDigits.stepper)}) {
        bindEnabled(w, this, selCompKey(QStringLiteral(".barcodeCanChangeQtyDigits")), opt.anyYes);
    }

    // Options and scale.
    grid = groupGrid(o.barcodeTailView, page, layout);
    v = o.barcodeTailView;
    row = 0;
    // A null `enabledKey` means the box gets no enabling binding, as for the standard-size
    // constraint. `mixed` picks the binding options; only the human-readable text uses the mixed
    // ones.
    const struct {
        QCheckBox **box;
        const char *title, *key, *enabledKey, *tip;
        bool mixed;
    } flags[] = {
        {&o.checksum, "Include checksum", ".barcodeHaveChecksum", ".barcodeCanChangeHaveChecksum",
         "Select to include the checksum digit", false},
        {&o.bearerBar, "Show bearer bar", ".barcodeHaveBearerBar", ".barcodeCanChangeHaveBearerBar",
         "Select to display bars around the Interleaved barcode", false},
        {&o.humanReadable, "Show human-readable text", ".barcodeHaveHumanReadableText",
         ".barcodeCanChangeHaveHumanReadableText", "Select to show the text encoded in the barcode",
         true},
        {&o.constrain, "Constrain to standard size", ".barcodeConstrainStandard", nullptr,
         "Select to keep the barcode within recommended dimensions", false},
    };
    for (const auto &f : flags) {
        *f.box = checkBox(v, cc(f.title), cc(f.tip));
        grid->addWidget(*f.box, row++, 0, 1, 3);
        bindTo(this, selCompKey(QString::fromLatin1(f.key)), nullptr, {}, *f.box,
               f.mixed ? opt.mixed : opt.last);
        if (f.enabledKey) {
            bindEnabled(*f.box, this, selCompKey(QString::fromLatin1(f.enabledKey)), opt.anyYes);
        }
    }
    // The scale is a factor of the nominal size, so 1 is 100% and a step is 0.01. The limits 0 and
    // 1 given here are only a start: updateBarcodeScaleLimits replaces them from the selected
    // barcodes.
    o.scale = makeGroup(v, grid, row, true, true, false, cc("Set the barcode size"));
    bindGroup(this, selCompKey(QStringLiteral(".barcodeScale")), o.scale.label,
              lableFor(cc("Scale"), colonLabel), nullptr, 0, 0, 0, {}, o.scale.field,
              new CCPercentFormatter, 0, 1, opt.text, o.scale.stepper, 0.01, false, opt.last);
    if (ControlBinding *b = ControlBinding::of(o.scale.field)) {
        // The limits depend on which barcodes are selected and on their settings, so they are
        // worked out again each time the field's binding refreshes.
        connect(b, &ControlBinding::refreshed, this,
                &InspectorController::updateBarcodeScaleLimits);
    }
    // The groups top to bottom as the selection may ask for them; the text format last.
    QList<QWidget *> order{buildAddressPanelView(page)};
    order += buildFieldGroups(page);
    order += {o.barcodeHeadView, o.barcodeValueView, o.barcodeFileView, o.barcodeCounterView,
              o.barcodeTailView, o.formatView};
    for (QWidget *group : order) {
        // groupGrid already added its views in the order they were built. Taking each out and
        // adding it again gives the order of the list; removeWidget leaves the widget's parent as
        // it is.
        layout->removeWidget(group);
        layout->addWidget(group);
    }
    // Has to come after the groups: it takes the spare height, so the visible groups stay together
    // at the top.
    layout->addStretch(1);

    // The barcode groups follow the selection and its input type.
    for (const char *key : {".barcodeType", ".barcodeInputType"}) {
        // The page owns the watches, so they end with the sheet.
        auto *watch = new KeyValueObserver(this, selCompKey(QString::fromLatin1(key)), page);
        connect(watch, &KeyValueObserver::valueChanged, this,
                &InspectorController::updateTextGroups);
    }
    if (ControlBinding *b = ControlBinding::of(o.barcodeInput)) {
        connect(b, &ControlBinding::refreshed, this, &InspectorController::updateTextGroups);
    }
    // Sets the first state, once all groups exist; the signals above only report later changes.
    updateTextGroups();
    return page;
}

// Asks panelGroups which groups the selection needs, shows exactly those and hides the rest, then
// lets the field groups update their own contents. It can be called at any time, also with nothing
// selected.
void InspectorController::updateTextGroups()
{
    TextOutlets &o = m_outlets.text;
    // Until the barcode and field groups are both built there is nothing to arrange, and the loop
    // below would use null views.
    if (!o.barcodeHeadView || !o.fieldsHeaderView) {
        return;
    }
    const QList<CComponent *> selected = selectedWrappers(m_mainWC);
    const QStringList shown = panelGroups(QStringLiteral("text"), {}, selected);
    // Ties the group names panelGroups answers with to their widgets. The spelling has to match
    // exactly: a group whose name is not in the answer is hidden without any warning.
    const std::pair<QWidget *, const char *> groups[] = {
        {m_outlets.addressPanelView, "addressPanelView"},
        {o.fieldsHeaderView, "textFieldsHeaderView"},
        {o.fieldsTextView, "textFieldsTextView"},
        {o.fieldsAddressView, "textFieldsAddressView"},
        {o.fieldsCounterView, "textFieldsCounterView"},
        {o.fieldsFromFileView, "textFieldsFromFileView"},
        {o.barcodeHeadView, "barcodeHeadView"},
        {o.barcodeValueView, "barcodeValueView"},
        {o.barcodeFileView, "barcodeFileView"},
        {o.barcodeCounterView, "barcodeCounterView"},
        {o.barcodeTailView, "barcodeTailView"},
        {o.formatView, "textView"},
    };
    for (const auto &[view, name] : groups) {
        view->setVisible(shown.contains(QLatin1String(name)));
    }
    updateFieldGroups(textSheetDecider(selected));
    // The window takes the height of the shown groups; its top-left corner stays.
    if (shownSheetIdentifier() == QLatin1String("text")) {
        // Only while this sheet is the one shown, since otherwise a change of selection would size
        // the window for a sheet the user does not see.
        fitToShownSheet(false);
    }
}

// Narrows the scale to what all selected barcodes bound to the standard size allow. Each gives a
// range of its module width divided by its nominal width, and the ranges are intersected: 0.8 to 2
// and 0.75 to 1.5 leave 0.8 to 1.5. With no such barcode the limits are 0 and none.
void InspectorController::updateBarcodeScaleLimits()
{
    double lo = 0.0;
    double hi = kNoLimit;
    if (IArrayController *controller = selectionController(m_mainWC)) {
        for (CComponent *c : controller->selectedObjects()) {
            // Null for a component that is not a barcode, which the test below then skips, so
            // other objects in the selection do not affect the limits.
            const auto *object = dynamic_cast<const CFTBarCode *>(c->ftComponent());
            const Barcode *b = object ? object->barcode() : nullptr;
            // The last test protects the divisions below. Written as "not greater than 0", it
            // skips a nominal width that is not a number as well as zero and negative ones.
            if (!b || !b->constrainStandard() || !(b->moduleWidthNominal() > 0.0)) {
                continue;
            }
            // The largest minimum and the smallest maximum win. With a nominal width of 10 and
            // module widths from 8 to 20, this barcode gives 0.8 and 2.
            lo = std::max(lo, b->minModuleWidth() / b->moduleWidthNominal());
            hi = std::min(hi, b->maxModuleWidth() / b->moduleWidthNominal());
        }
    }
    Group &g = m_outlets.text.scale;
    if (ControlBinding *b = ControlBinding::of(g.field)) {
        if (CCNumberFormatter *f = b->formatter()) {
            // The formatter expresses "no upper limit" by an empty optional, while the stepper
            // below takes the infinite number as it is.
            const std::optional<double> max =
                std::isinf(hi) ? std::nullopt : std::optional<double>(hi);
            // This runs at every refresh of the field, so the formatter is touched only when a
            // limit has really changed.
            if (f->minimum() != std::optional<double>(lo)) {
                f->setMinimum(lo);
            }
            if (f->maximum() != max) {
                f->setMaximum(max);
            }
        }
    }
    g.stepper->setMinimum(lo);
    g.stepper->setMaximum(hi);
}

// Works as a switch: a visible font panel is hidden, otherwise it is opened with the font of the
// selected text.
void InspectorController::showFontsButton()
{
    FormatPanels &panels = FormatPanels::shared();
    if (panels.isFontPanelVisible()) {
        panels.fontPanel()->hide();
        return;
    }
    // The font arrives wrapped in a map, with the QFont under "value". If there is none, for
    // example because the key gave no map, the panel opens with a default font.
    const QVariant font = valueForKeyPath(selCompKey(QStringLiteral(".textFont")));
    const QVariant shown = font.toMap().value(QStringLiteral("value"));
    panels.showFontPanel(shown.typeId() == QMetaType::QFont ? shown.value<QFont>() : QFont());
}

} // namespace lw
