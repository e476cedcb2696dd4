#pragma once
// DataFileAccessoryForm: what the data-file open panel's accessory shows and answers, without
// widgets: the known delimiters, the encodings offered, the controls' state preset from a
// field's FTOpenFileDataOptions and the options made back from that state when the user
// confirms. OpenFilesDataAccessoryViewController (src/clipart/ui) puts it on screen.

#include "FTOpenFileDataOptions.h"

#include <QList>
#include <QString>

#include <optional>

namespace lw {

struct DataFileDelimiter {
    QString id;    // the delimiter itself
    QString lname; // its name from the strings table "cc"
};

struct DataFileEncodingItem {
    quint32 encoding; // TextEncoding number
    QString title;    // the encoding's display name
};

struct DataFileAccessoryState {
    bool multiColumn = false; // false: line by line
    QString delimiterText;    // a known delimiter's name or the typed delimiter
    QString columnText = QStringLiteral("1");
    quint32 encoding = 4; // the encoding kept when no menu item is selected
    std::optional<int> encodingIndex; // the selected item of dataFileEncodingItems()
    bool skipFirstRow = false;
};

class DataFileAccessoryForm
{
public:
    DataFileAccessoryForm() = delete;

    // Space, Tab and Comma, in that order; made once per process.
    static const QList<DataFileDelimiter> &filesDataDelimiters();
    // The thirteen encodings in menu order, those the text layer cannot convert left out.
    static const QList<DataFileEncodingItem> &encodingItems();
    // The encodings of the menu the text layer lacks (empty when all are there).
    static QList<quint32> encodingsLeftOut();
    static int utf8Index();

    // The state the accessory starts in (a new panel: no options).
    static DataFileAccessoryState initialState();
    // The controls preset from options (null options give the initial state).
    static DataFileAccessoryState stateForOptions(const FTOpenFileDataOptions *options);
    // The column the field's text names: a whole number of at least 1, else nothing.
    static std::optional<unsigned int> column(const QString &text);
    // Whether the panel may close on a file: always line by line, else with a good column.
    static bool acceptsFile(const DataFileAccessoryState &state);
    // New options for the chosen file (empty when none was chosen).
    static FTOpenFileDataOptionsPtr options(const DataFileAccessoryState &state,
                                            const QString &file);
};

} // namespace lw
