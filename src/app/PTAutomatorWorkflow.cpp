/*
 * Tells workflow folders from other paths and turns a request to run one into an error text.
 */
#include "PTAutomatorWorkflow.h"

#include <QFileInfo>

namespace lw {

bool PTAutomatorWorkflow::isWorkflowFile(const QString &path)
{
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    // A plain file with the right suffix is refused, because a workflow is a folder.
    return info.suffix().compare(QLatin1String("workflow"), Qt::CaseInsensitive) == 0 &&
           info.isDir();
}

QString PTAutomatorWorkflow::executeWorkflow(const QString &workflowPath, const QStringList &files)
{
    Q_UNUSED(files);
    return QStringLiteral("The workflow \"%1\" cannot run: workflows are not supported on this "
                          "system.")
        .arg(QFileInfo(workflowPath).fileName());
}

} // namespace lw
