#include "CAPageSizeFormats.h"

#include "LayoutResourceReader.h"
#include "Strings.h"

#include <QDebug>

#include <optional>

namespace lw {

namespace {

const QString kResource = QStringLiteral("CV_PageSizes");

std::optional<QList<CAPageSizeFormat>> &loadedList()
{
    static std::optional<QList<CAPageSizeFormat>> list;
    return list;
}

} // namespace

const QList<CAPageSizeFormat> *CAPageSizeFormats::sharedPageSizeFormats()
{
    std::optional<QList<CAPageSizeFormat>> &list = loadedList();
    if (list) {
        return &*list;
    }
    const QByteArray data = LayoutResourceReader::resourceData(kResource);
    if (data.isEmpty()) {
        qWarning("Format XML was not found");
        return nullptr;
    }
    QString error;
    const std::optional<LayoutResourceReader::Node> root =
        LayoutResourceReader::parse(data, &error);
    if (!root) {
        qWarning().noquote() << kResource << "cannot be read:" << error;
        return nullptr;
    }
    list = LayoutResourceReader::readPageSizes(*root, kResource);
    return &*list;
}

QString CAPageSizeFormats::getIdByIndex(int index)
{
    const QList<CAPageSizeFormat> *list = sharedPageSizeFormats();
    if (!list || index < 0 || index >= list->size()) {
        return QStringLiteral("A4");
    }
    return list->at(index).getId();
}

QSizeF CAPageSizeFormats::getSizeById(const QString &id)
{
    const QList<CAPageSizeFormat> *list = id.isNull() ? nullptr : sharedPageSizeFormats();
    if (list) {
        for (const CAPageSizeFormat &paper : *list) {
            if (!paper.getId().isNull() && paper.getId() == id) {
                return QSizeF(paper.getWidth(), paper.getHeight());
            }
        }
    }
    return QSizeF(612.0, 792.0);
}

QString CAPageSizeFormats::getLocalizedIdFromString(const QString &id)
{
    static const QStringList localized = {
        QStringLiteral("A4"),     QStringLiteral("A5"),         QStringLiteral("A3"),
        QStringLiteral("Letter"), QStringLiteral("Legal"),      QStringLiteral("Tabloid"),
        QStringLiteral("4x6 in"), QStringLiteral("Label Roll"), QStringLiteral("Other"),
    };
    if (id.isNull()) {
        return {};
    }
    return localized.contains(id) ? Strings::vm(id) : id;
}

void CAPageSizeFormats::forgetLoadedList()
{
    loadedList().reset();
}

} // namespace lw
