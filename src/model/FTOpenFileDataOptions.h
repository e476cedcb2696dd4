#pragma once
// FTOpenFileDataOptions: which plain-text data file a per-label field reads and how each line is
// cut into a value: the column separator, the 1-based column (0 takes the whole line), the text
// encoding by its platform number (TextEncoding, 4 is UTF-8) and whether the first line is a
// header. Immutable once made; it has identity and no value equality, so holders share one
// object through FTOpenFileDataOptionsPtr instead of copying it.
//
// readDataFromFile reads the file into one value per line.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lw {

class FTOpenFileDataOptions
{
public:
    // No file, no delimiter, column 0, UTF-8, first row kept.
    FTOpenFileDataOptions();
    FTOpenFileDataOptions(const QString &file, const QString &delimiter, unsigned int column,
                          quint32 encoding, bool skipFirstRow);

    FTOpenFileDataOptions(const FTOpenFileDataOptions &) = delete;
    FTOpenFileDataOptions &operator=(const FTOpenFileDataOptions &) = delete;

    const QString &file() const { return m_file; }
    const QString &delimiter() const { return m_delimiter; }
    unsigned int column() const { return m_column; }
    quint32 encoding() const { return m_encoding; }
    bool skipFirstRow() const { return m_skipFirstRow; }

private:
    const QString m_file;
    const QString m_delimiter;
    const unsigned int m_column;
    const quint32 m_encoding;
    const bool m_skipFirstRow;
};

using FTOpenFileDataOptionsPtr = std::shared_ptr<const FTOpenFileDataOptions>;

// The values of the options' file, one per line. Lines end at LF, VT, FF, CR or NEL, and a run
// of line breaks ends one line only, so empty lines give no value (except breaks at the very
// start, which give one empty first value). With a column above 0 and a non-empty delimiter a
// value is only that field of its line (empty when the line has fewer fields); fields are taken
// as they stand, without quoting or trimming. With skipFirstRow the first value is dropped.
// std::nullopt when the options are null or name no file; an empty list when the file is
// missing, is not a regular file, cannot be read or is not valid text in the encoding.
std::optional<QStringList> readDataFromFile(const FTOpenFileDataOptions *options);

// The same cutting rules applied to text already in memory.
QStringList splitDataText(const QString &text, const FTOpenFileDataOptions &options);

} // namespace lw
