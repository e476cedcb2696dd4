// Intelligent Mail serial numbers over a print run, and the copies count of print presets.

#include "CADocument.h"

#include "CCEnvironment.h"
#include "CFTABarcode.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace lw {

namespace {

const QString kPresetsFileName = QStringLiteral("PrintPresets.plist");
const QString kLastPresetKey = QStringLiteral("com.apple.print.lastPresetPref");
const QString kPresetSettingsKey = QStringLiteral("com.apple.print.preset.settings");
const QString kCopiesKey = QStringLiteral("com.apple.print.PrintSettings.PMCopies");

// The whole store; an empty dictionary when missing or unreadable.
PropertyList readPresets()
{
    // Both the missing file and a root of another type end up as an empty dictionary, so callers
    // can read and insert without checking first.
    const std::optional<PropertyList> root = PropertyList::fromFile(CADocument::printPresetsFile());
    return root && root->isDictionary() ? *root : PropertyList::dictionary();
}

// Answers true only when the folder exists or could be made and the whole store reached the disk.
// QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure before
// that leaves the earlier store as it was.
bool writePresets(const PropertyList &root)
{
    const QString path = CADocument::printPresetsFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    const QByteArray bytes = root.toXml();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

PropertyList dictionaryOrEmpty(const PropertyList &value)
{
    return value.isDictionary() ? value : PropertyList::dictionary();
}

} // namespace

// Collects the objects of side 0 from both layers, the foreground before the background. Without a
// document the list is empty.
CFTComponent::ComponentList CADocument::pageZeroObjects() const
{
    CFTComponent::ComponentList objects;
    if (const CFTCoreDoc *document = ftDocument()) {
        for (const bool background : {false, true}) {
            const auto &list = document->GetComponents(0, background, false);
            objects.insert(objects.end(), list.begin(), list.end());
        }
    }
    return objects;
}

bool CADocument::isHaveOneCodeBarcode() const
{
    return hasOneCodeBarcode(pageZeroObjects());
}

void CADocument::incrementOneCodeBarcodeSerialNumber()
{
    // The offset counts only the steps that changed a barcode, so it stays in line with the serial
    // numbers on the page.
    if (lw::incrementOneCodeBarcodeSerialNumber(pageZeroObjects())) {
        ++m_oneCodeSerialNumberOffset;
    }
}

void CADocument::resetOneCodeBarcodeSerialNumber()
{
    lw::resetOneCodeBarcodeSerialNumber(pageZeroObjects());
    // The offset is measured from the serial numbers just put back, so the two are reset together.
    m_oneCodeSerialNumberOffset = 0;
}

QString CADocument::printPresetsFile()
{
    return QDir(CCEnvironment::appLocalPath()).filePath(kPresetsFileName);
}

QString CADocument::currentPresetName()
{
    const PropertyList name = readPresets().value(kLastPresetKey);
    return name.type() == PropertyList::Type::String ? name.toString() : QString();
}

// Answers 0 for an empty name, a missing entry or a value that is not a number, so 0 also means
// that no count is stored. A real is accepted as well as an integer.
int CADocument::copiesCountForPreset(const QString &preset)
{
    if (preset.isEmpty()) {
        return 0;
    }
    const PropertyList copies =
        readPresets().value(preset).value(kPresetSettingsKey).value(kCopiesKey);
    const PropertyList::Type type = copies.type();
    return type == PropertyList::Type::Integer || type == PropertyList::Type::Real
               ? int(copies.toInteger())
               : 0;
}

bool CADocument::setCopiesCount(int copies, const QString &preset)
{
    if (preset.isEmpty()) {
        return false;
    }
    // The whole store is read, changed and written back, which keeps the other presets and the
    // other settings of this one.
    PropertyList root = readPresets();
    PropertyList entry = dictionaryOrEmpty(root.value(preset));
    PropertyList settings = dictionaryOrEmpty(entry.value(kPresetSettingsKey));
    settings.insert(kCopiesKey, PropertyList::integer(copies));
    // The levels go back from the inside out: the settings have to hold the new count before they
    // enter the preset, and the preset before it enters the root.
    entry.insert(kPresetSettingsKey, settings);
    root.insert(preset, entry);
    return writePresets(root);
}

bool CADocument::restorePreset()
{
    return writePresets(readPresets());
}

} // namespace lw
