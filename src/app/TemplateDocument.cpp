#include "TemplateDocument.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CFTCoreDoc.h"
#include "DocumentDamage.h"
#include "TemplateCatalog.h"
#include "UndoManager.h"

#include <QFileInfo>

#include <cmath>

namespace lw {

namespace {

// The exact search truncates lengths to hundredths of a point, so a length stored as 168.000
// misses its layout's 167.99998 (2.333333 in) and the design would fall back to the default
// layout. A layout equal in everything but such rounding is the same layout.
std::shared_ptr<CATemplateFormat> closeLayout(const LayoutList *list, const CATemplateFormat &own)
{
    if (!list) {
        return nullptr;
    }
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    for (const std::shared_ptr<CATemplateFormat> &candidate : *list) {
        const CATemplateFormat &c = *candidate;
        if (c.ID() == own.ID() && c.Category() == own.Category() &&
            c.PageSize() == own.PageSize() && c.getColumns() == own.getColumns() &&
            c.getRows() == own.getRows() && near(c.getWidth(), own.getWidth()) &&
            near(c.getHeight(), own.getHeight()) && near(c.getTopMargin(), own.getTopMargin()) &&
            near(c.getLeftMargin(), own.getLeftMargin()) && near(c.getHSpace(), own.getHSpace()) &&
            near(c.getVSpace(), own.getVSpace())) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<CADocument> TemplateDocument::create(const QString &templatePath,
                                                     const std::optional<Person> &sender,
                                                     QString *error)
{
    if (templatePath.isEmpty()) {
        if (error) {
            *error = QStringLiteral("No template is selected.");
        }
        return nullptr;
    }
    auto document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
    QString reason;
    if (!QFileInfo::exists(templatePath) || !document->readFromPath(templatePath, &reason) ||
        !document->ftDocument()) {
        if (error) {
            *error = reason.isEmpty()
                         ? QStringLiteral("The template \"%1\" could not be read.").arg(templatePath)
                         : reason;
        }
        return nullptr;
    }
    // A damaged template would make a document of blank pages.
    if (const DocumentDamage damage(*document->ftDocument()); damage.isRefused()) {
        if (error) {
            *error = damage.refusalText();
        }
        return nullptr;
    }
    // Untitled: a save asks for a place instead of writing over the template.
    document->setFilePath(QString());
    document->setLoadingFilePath(QString());

    UndoManager &undo = document->undoManager();
    undo.disableUndoRegistration();
    const documentType type = documentType(document->documentType().value_or(0));
    std::shared_ptr<CATemplateFormat> stored;
    if (const std::shared_ptr<CATemplateFormat> own = document->layoutFromDocument()) {
        // The searches look only at lists already read: read them first.
        CATemplateFormat::predefLayouts(type);
        CATemplateFormat::customLayouts(type);
        stored = CATemplateFormat::findPredefLayout(type, *own);
        if (!stored) {
            stored = CATemplateFormat::findCustomLayout(type, *own);
        }
        if (!stored) {
            stored = closeLayout(CATemplateFormat::sharedPredefLayouts(type), *own);
        }
        if (!stored) {
            stored = closeLayout(CATemplateFormat::sharedCustomLayouts(type), *own);
        }
    }
    if (!stored) {
        stored = CAEnvironment::defaultLayout(type);
    }
    if (sender) {
        document->setCurrentPerson(sender, false, true, true);
    }
    if (stored) {
        // The store keeps its own layout unchanged; the document takes a copy without window.
        const std::shared_ptr<CATemplateFormat> copy = stored->copy();
        copy->setHasWindow(false);
        CFTCoreDoc *core = document->ftDocument();
        const bool turned0 = core->IsDocumnetRotatedOn90RelativeLabel(0, false);
        const bool turned1 = core->IsDocumnetRotatedOn90RelativeLabel(1, false);
        document->setLayout(copy.get());
        core->SetDocumentRotateOn90RelativeLabel(turned0, 0, false);
        core->SetDocumentRotateOn90RelativeLabel(turned1, 1, false);
    }
    undo.enableUndoRegistration();
    undo.removeAllActions();
    document->updateChangeCountCleared();
    return document;
}

QString TemplateDocument::savePathFor(const QString &chosenPath)
{
    if (chosenPath.isEmpty() || QFileInfo(chosenPath).suffix() == TemplateCatalog::kTemplateExtension) {
        return chosenPath;
    }
    return chosenPath + QLatin1Char('.') + TemplateCatalog::kTemplateExtension;
}

} // namespace lw
