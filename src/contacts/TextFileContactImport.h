#pragma once
// TextFileContactImport: makes the persons of a mapped delimited-text table on the background
// runner. The records and the registry are copied out first, so the worker never touches the
// table the dialog still shows. An aborted run keeps nothing: the source stays as it was.

#include "Person.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class CADelimitedText;
class CALaunchScriptController;

namespace TextFileContactImport {

// The user default holding the folder the open panel starts in.
QString directoryKey();

// The extensions the open panel offers: the kinds the reading takes (delimited text and
// SpreadsheetML), told apart by content.
QStringList fileTypes();

// One file read into a table, its kind told by its content; on failure no table and a
// sentence for the user.
struct TableRead {
    std::unique_ptr<CADelimitedText> table;
    QString error;
};
TableRead readTable(const QString &path);

// Whether the first record is a header naming no known column: titles without a digit above
// rows that have digits in some column (postcodes, house numbers).
bool looksLikeHeader(const QList<QStringList> &records);
// The import dialog's sentences: a first line that names no known column, and a mapping under
// which no contact would have a name, company or address (Import is refused then).
QString unknownHeaderNotice();
QString noLabelNotice();
// The sentence for header columns that look like an address part but are mapped to nothing;
// empty for none.
QString unreadColumnsNotice(const QStringList &columns);
// Whether some record gives a person with a name, company or address under the registry.
bool givesLabels(const QList<QStringList> &records, const QMap<QString, int> &registry);

// Every record that gives a label as a person (rows with nothing a label prints are left out,
// as the command line leaves them; a pilcrow in a field is a line break), in order; the runner, when
// given, gets the progress and is polled for a stop between records: nothing when stopped.
std::optional<QList<Person>> mapRecords(const QList<QStringList> &records,
                                        const QMap<QString, int> &registry,
                                        CALaunchScriptController *runner);

// `count` of persons kept for the text-file source, or nothing when stopped or refused.
using Done = std::function<void(std::optional<qsizetype> count)>;
// Launches the mapping of `table` on `runner`; on success the persons become the text-file
// source's data (kept and cached). False when the runner is busy: nothing runs, `done` is not
// called.
bool launch(CALaunchScriptController &runner, const CADelimitedText &table, Done done);

} // namespace TextFileContactImport

} // namespace lw
