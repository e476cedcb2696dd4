#include "CFTFileField.h"

#include "CDDArchive.h"
#include "FTModelHelpers.h"
#include "PropertyList.h"
#include "Strings.h"
#include "TextEncoding.h"

#include <QFileInfo>

namespace lw {

namespace {

constexpr textCategory kFileFieldCategory = 26;
constexpr int kMenuAllowFileField = 512;
const QString kRecordVersion = QStringLiteral("2");

} // namespace

CFTFileField::CFTFileField(const CFTComponent *style)
    : CFTIteratedText(style), m_options(std::make_shared<const FTOpenFileDataOptions>())
{
}

void CFTFileField::setFTOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options)
{
    if (options == m_options) {
        return;
    }
    m_options = options ? options : std::make_shared<const FTOpenFileDataOptions>();
    invalidateLabel();
}

int CFTFileField::getClassID() const
{
    return kClassIDFileField;
}

textCategory CFTFileField::GetTextCategory() const
{
    return kFileFieldCategory;
}

int CFTFileField::GetMenuAllowMask() const
{
    return kMenuAllowFileField;
}

void CFTFileField::SetValue(int labelIndex)
{
    CFTIteratedText::SetValue(labelIndex);
    if (m_dataArray.isEmpty()) {
        showValue(QString());
        return;
    }
    // The core document counts labels from 1; anything lower still picks a valid value.
    const qsizetype count = m_dataArray.size();
    const qsizetype index = ((qsizetype(labelIndex) - 1) % count + count) % count;
    showValue(m_dataArray.at(index));
}

CDDString CFTFileField::makeLabel() const
{
    const QString path = m_options ? m_options->file() : QString();
    if (path.isEmpty()) {
        return CDDString(Strings::cc(QStringLiteral("File Data")));
    }
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) {
        name = path;
    }
    name += QLatin1Char(' ');
    if (m_options->column() != 0) {
        name += Strings::cc(QStringLiteral("Col")) + QLatin1Char(' ') +
                QString::number(m_options->column());
    } else {
        name += Strings::cc(QStringLiteral("Each line"));
    }
    return CDDString(name);
}

bool CFTFileField::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTIteratedText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_Version, kRecordVersion);
        archive.SetData(key_DataArray, toArchiveArray(m_dataArray));
        archive.SetData(key_FileName, m_options->file());
        archive.SetData(key_Delimiter, m_options->delimiter());
        archive.SetData(key_NumberField, m_options->column());
        archive.SetData(key_Encoding, static_cast<unsigned int>(m_options->encoding()));
        archive.SetData(key_SkipFirstRow, m_options->skipFirstRow());
        return true;
    }
    if (oldVersionCounterFileFilde(archive.version())) {
        readOldRecord(archive);
    } else {
        readCurrentRecord(archive);
    }
    return true;
}

void CFTFileField::readCurrentRecord(const CDDArchive &archive)
{
    QList<PropertyList> entries;
    if (archive.GetData(key_DataArray, &entries)) {
        m_dataArray = fromArchiveArray(entries);
    }
    QString file;
    QString delimiter;
    unsigned int column = 0;
    unsigned int encoding = TextEncoding::UTF8;
    bool skipFirstRow = false;
    archive.GetData(key_FileName, &file);
    archive.GetData(key_NumberField, &column);
    QString version;
    if (archive.GetData(key_Version, &version) && version == kRecordVersion) {
        archive.GetData(key_Delimiter, &delimiter);
        archive.GetData(key_Encoding, &encoding);
        archive.GetData(key_SkipFirstRow, &skipFirstRow);
    }
    setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(file, delimiter, column,
                                                                           encoding, skipFirstRow));
}

void CFTFileField::readOldRecord(const CDDArchive &archive)
{
    // Values stored with the record stay when the file cannot be read again.
    QList<PropertyList> entries;
    if (archive.GetData(key_DataArray, &entries)) {
        m_dataArray = fromArchiveArray(entries);
    }
    QString file;
    QString delimiter;
    unsigned int column = 0;
    int fieldCount = 0;
    archive.GetData(key_FileName, &file);
    archive.GetData(key_FiledsCount, &fieldCount);
    if (fieldCount != 0) {
        archive.GetData(key_NumberField, &column);
        archive.GetData(key_Delimeter, &delimiter);
    }
    setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        file, delimiter, column, TextEncoding::UTF8, false));
    // A document names any path it likes: read only a regular file the user can read, never a
    // device, pipe or folder.
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isReadable()) {
        return;
    }
    if (const std::optional<QStringList> values = readDataFromFile(m_options.get())) {
        m_dataArray = *values;
    }
}

} // namespace lw
