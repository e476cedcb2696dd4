#pragma once
// PTAutomatorWorkflow: recognises a workflow file (a folder named "*.workflow"). Running one
// needs the desktop automation framework of another system, which Linux has no counterpart of:
// a run always answers an error, and the PDF export, which ignores it, carries on.

#include <QString>
#include <QStringList>

namespace lw {

class PTAutomatorWorkflow
{
public:
    // No workflow runs on this system.
    static bool automatorSupported() { return false; }
    // True when the path is not empty, ends in ".workflow" in any letter case and names an
    // existing folder.
    static bool isWorkflowFile(const QString &path);
    // The error text of a run (never empty here): the workflow cannot run on this system.
    static QString executeWorkflow(const QString &workflowPath, const QStringList &files);
};

} // namespace lw
