#pragma once

// What the tests of the application delegate share: a fresh start (no starting document, no
// recent documents, no autosaved copies left from another test), the document prompts answered
// by the test's own PROMPTS, and the delegate over its own document controller.

#include "ApplicationDelegate.h"
#include "ApplicationServices.h"
#include "AutosaveStore.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAMainWindowController.h"
#include "DocumentPrompts.h"
#include "RecentDocuments.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace lw {

template <typename Prompts>
class DelegateTestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationServices::install();
        DocumentPrompts::setShared(&prompts);
        CCMainWindowController::resetUntitledNumbering();
        CAEnvironment::setStartingDocument(0);
        CAEnvironment::sharedEnvironment().setLoadAutoSavedFiles(true);
        RecentDocuments::shared().clear();
        for (const QString &copy : AutosaveStore::pendingCopies()) {
            AutosaveStore::discard(copy);
        }
        delegate = std::make_unique<ApplicationDelegate>(controller);
    }
    void TearDown() override
    {
        delegate.reset();
        controller.removeAllDocuments();
        DocumentPrompts::setShared(nullptr);
        UserDefaults::shared().remove(QStringLiteral("FTStartingDocument"));
    }

    Prompts prompts;
    QTemporaryDir dir;
    CADocumentController controller;
    std::unique_ptr<ApplicationDelegate> delegate;
};

} // namespace lw
