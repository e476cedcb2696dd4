/*
 * Translates between a field's file options and the state of the controls, in both directions.
 * stateForOptions() starts from initialState() and overwrites it with the given options; options()
 * turns the edited state back into a new options object. Both rely on the same two lists, built
 * once on first use, so an index or a name taken from them stays valid for the life of the
 * process.
 */
#include "DataFileAccessoryForm.h"

#include "Strings.h"
#include "TextEncoding.h"

namespace lw {

namespace {

// The order here is the order of the menu, and a selected index refers to the list after
// unsupported entries were dropped, not to this table.
const quint32 kMenuEncodings[] = {
    TextEncoding::Unicode,
    TextEncoding::UTF8,
    TextEncoding::MacOSRoman,
    TextEncoding::WindowsCP1252,
    TextEncoding::ISOLatin1,
    TextEncoding::fromCFStringEncoding(TextEncoding::CFISOLatin3),
    TextEncoding::fromCFStringEncoding(TextEncoding::CFISOLatin9),
    TextEncoding::fromCFStringEncoding(TextEncoding::CFMacJapanese),
    TextEncoding::fromCFStringEncoding(TextEncoding::CFDOSJapanese),
    TextEncoding::fromCFStringEncoding(TextEncoding::CFMacChineseTrad),
    TextEncoding::fromCFStringEncoding(TextEncoding::CFMacCyrillic),
    TextEncoding::WindowsCP1250,
    TextEncoding::fromCFStringEncoding(TextEncoding::CFKOI8R),
};

} // namespace

const QList<DataFileDelimiter> &DataFileAccessoryForm::filesDataDelimiters()
{
    // The order matters: initialState() and stateForOptions() take the entry at position 2, the
    // comma, as the default.
    static const QList<DataFileDelimiter> list{
        {QStringLiteral(" "), Strings::cc(QStringLiteral("Space"))},
        {QStringLiteral("\t"), Strings::cc(QStringLiteral("Tab"))},
        {QStringLiteral(","), Strings::cc(QStringLiteral("Comma"))},
    };
    return list;
}

const QList<DataFileEncodingItem> &DataFileAccessoryForm::encodingItems()
{
    static const QList<DataFileEncodingItem> items = [] {
        QList<DataFileEncodingItem> list;
        for (quint32 encoding : kMenuEncodings) {
            if (TextEncoding::isSupported(encoding)) {
                list.append({encoding, TextEncoding::name(encoding)});
            }
        }
        return list;
    }();
    return items;
}

QList<quint32> DataFileAccessoryForm::encodingsLeftOut()
{
    QList<quint32> out;
    for (quint32 encoding : kMenuEncodings) {
        if (!TextEncoding::isSupported(encoding)) {
            out.append(encoding);
        }
    }
    return out;
}

int DataFileAccessoryForm::utf8Index()
{
    const QList<DataFileEncodingItem> &items = encodingItems();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).encoding == TextEncoding::UTF8) {
            return i;
        }
    }
    // Reached when the text layer does not support UTF-8; initialState() then leaves the index
    // empty and keeps the encoding number alone.
    return -1;
}

DataFileAccessoryState DataFileAccessoryForm::initialState()
{
    DataFileAccessoryState state;
    state.delimiterText = filesDataDelimiters().at(2).lname;
    state.encoding = TextEncoding::UTF8;
    if (utf8Index() >= 0) {
        state.encodingIndex = utf8Index();
    }
    return state;
}

DataFileAccessoryState DataFileAccessoryForm::stateForOptions(const FTOpenFileDataOptions *options)
{
    DataFileAccessoryState state = initialState();
    if (!options) {
        return state;
    }
    state.skipFirstRow = options->skipFirstRow();
    state.encoding = options->encoding();
    // The initial state has UTF-8 selected. Without this reset, an encoding that is not in the
    // menu would appear as UTF-8 and be replaced by it in options().
    state.encodingIndex.reset();
    const QList<DataFileEncodingItem> &items = encodingItems();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).encoding == options->encoding()) {
            state.encodingIndex = i;
        }
    }
    state.multiColumn = options->column() != 0;
    // Column 0 stands for line by line. The text field then shows 1, which is a usable column if
    // the user switches to columns.
    state.columnText = QString::number(options->column() == 0 ? 1u : options->column());
    const QString &delimiter = options->delimiter();
    if (delimiter.isEmpty()) {
        state.delimiterText = filesDataDelimiters().at(2).lname;
    } else {
        // A known delimiter is shown by its name, any other as it is: a tab character becomes the
        // name of Tab, while a semicolon stays a semicolon.
        state.delimiterText = delimiter;
        for (const DataFileDelimiter &known : filesDataDelimiters()) {
            if (known.id == delimiter) {
                state.delimiterText = known.lname;
                break;
            }
        }
    }
    return state;
}

// Surrounding spaces are accepted, so " 3 " gives 3; an empty text, "0", "-2" and "abc" give
// nothing.
std::optional<unsigned int> DataFileAccessoryForm::column(const QString &text)
{
    bool ok = false;
    const unsigned int value = text.trimmed().toUInt(&ok);
    if (!ok || value < 1) {
        return std::nullopt;
    }
    return value;
}

bool DataFileAccessoryForm::acceptsFile(const DataFileAccessoryState &state)
{
    return !state.multiColumn || column(state.columnText).has_value();
}

FTOpenFileDataOptionsPtr DataFileAccessoryForm::options(const DataFileAccessoryState &state,
                                                        const QString &file)
{
    // These initial values describe line by line reading, and stay in place whatever the delimiter
    // and column controls hold while multiColumn is off.
    QString delimiter;
    unsigned int col = 0;
    if (state.multiColumn) {
        delimiter = state.delimiterText;
        for (const DataFileDelimiter &known : filesDataDelimiters()) {
            if (known.lname == state.delimiterText) {
                delimiter = known.id;
                break;
            }
        }
        // Falls back to column 1 for a text that acceptsFile() would have refused, so that col
        // cannot become 0 and turn the result into line by line.
        col = column(state.columnText).value_or(1);
    }
    const QList<DataFileEncodingItem> &items = encodingItems();
    // An index that is missing or outside the list yields the encoding kept in the state. An
    // encoding the menu lacks thus survives the way through stateForOptions() and back.
    const quint32 encoding =
        state.encodingIndex && *state.encodingIndex >= 0 && *state.encodingIndex < items.size()
            ? items.at(*state.encodingIndex).encoding
            : state.encoding;
    return std::make_shared<const FTOpenFileDataOptions>(file, delimiter, col, encoding,
                                                         state.skipFirstRow);
}

} // namespace lw
