#pragma once
// CAPrintInfo: what a print job is made of besides the document: the paper, the printer's name
// (empty for PDF output) and the dictionary of settings that the print sheet, the document and
// the print views share. Keys: "CardsCount", "StartFrom" (1-based), "CutLines", "DottedMark",
// "PersonList", "CustomPersonList", "UsePrinterSettings", "EnvelopAlignment",
// "EnvelopRotation", "DYMOLabelSource", "DYMOPrintQuality", "KnownPaperFormat" and
// "NSPrintCopies". Lengths in points. A plain value.

#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace lw {

struct CAPrintInfo {
    // US Letter unless set.
    QSizeF paperSize{612.0, 792.0};
    QString printerName;
    QVariantMap dictionary;

    int intValue(const QString &key, int fallback) const
    {
        bool ok = false;
        const int value = dictionary.value(key).toInt(&ok);
        return ok ? value : fallback;
    }
    // Booleans may be stored as numbers, booleans or "YES"/"NO"/"1"/"0".
    bool boolValue(const QString &key) const
    {
        const QVariant value = dictionary.value(key);
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            return text.compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0 ||
                   text == QStringLiteral("1");
        }
        return value.toBool();
    }
};

} // namespace lw
