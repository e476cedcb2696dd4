#pragma once
// Helpers of the environment tests: a fixture that starts every case without the settings the
// environment reads and without installed hooks, and a guard that points the resources folder
// at a temporary one for a while.

#include "CCEnvironment.h"
#include "ImageRegistry.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace lwtest {

class EnvironmentFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        clearSettings();
        installRecorder();
    }
    void TearDown() override
    {
        lw::CCEnvironment::setUrlOpener({});
        lw::CCEnvironment::setImageSearchAlertPresenter({});
        lw::CCEnvironment::setAutosavingDelayHandler({});
        lw::CCEnvironment::setLayeredPictureReader({});
        clearSettings();
    }

    static void clearSettings()
    {
        lw::UserDefaults &defaults = lw::UserDefaults::shared();
        for (const char *key : kKeys) {
            defaults.remove(QString::fromLatin1(key));
        }
    }

    // Every address "opened" lands in `opened` instead of a browser.
    void installRecorder()
    {
        opened.clear();
        lw::CCEnvironment::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }

    QList<QUrl> opened;

private:
    static constexpr const char *kKeys[] = {"FTCheckSpellingAsYouTypeOnDefault",
                                            "FTColorPanelVisible",
                                            "FTFontPanelVisible",
                                            "FTMeasurementUnits",
                                            "FTDefaultFont",
                                            "FTLockedLayoutGuidelineColor",
                                            "FTUnlockedLayoutGuidelineColor",
                                            "FTEdgeComponentsSnapping",
                                            "FTCenterComponentsSnapping",
                                            "FTNeedShowWellcomeWindow",
                                            "FTAutosavingDelay",
                                            "FTPrefferedDefaultAddressSource",
                                            "FTSaveAsTemplate",
                                            "FTRenderCurrentPageOnly",
                                            "PictureViewItemId",
                                            "NeedShowGoogleImageSearchAlert",
                                            "FTSharedContentLibraryPath",
                                            "DefaultCountry",
                                            "Country",
                                            "FTStartingDocument",
                                            "FTDesignTab",
                                            "FTDesignPane",
                                            "FTAddressWindowVisible",
                                            "FTDesignWindowVisible",
                                            "FTDesignPaneHeight",
                                            "CVImportMediaItemId",
                                            "CVAddressViewItemId",
                                            "CVContactsViewItemId",
                                            "CVPictureViewItemId",
                                            "CVClipartViewItemId",
                                            "FTCalibration",
                                            "CVOneCodeBarcodeIdentifier",
                                            "CVOneCodeServiceTypeIdentifier",
                                            "CVOneCodeMailerIdentifier",
                                            "CVOneCodeSerialNumber",
                                            "CVOneCodeRememberLastSerialNumber",
                                            "CVUseOneCodeBarcode",
                                            "FTSuppressCountryField"};
};

// Points LABELWRIGHT_RESOURCES at a fresh temporary folder while it lives.
class ResourcesOverride
{
public:
    ResourcesOverride()
    {
        if (qEnvironmentVariableIsSet("LABELWRIGHT_RESOURCES")) {
            m_old = qgetenv("LABELWRIGHT_RESOURCES");
        }
        qputenv("LABELWRIGHT_RESOURCES", m_dir.path().toUtf8());
        lw::ImageRegistry::reset();
    }
    ~ResourcesOverride()
    {
        if (m_old) {
            qputenv("LABELWRIGHT_RESOURCES", *m_old);
        } else {
            qunsetenv("LABELWRIGHT_RESOURCES");
        }
        lw::ImageRegistry::reset();
    }
    ResourcesOverride(const ResourcesOverride &) = delete;
    ResourcesOverride &operator=(const ResourcesOverride &) = delete;

    QString path() const { return m_dir.path(); }

    // Writes `data` to `relative` under the folder, making its folders.
    QString write(const QString &relative, const QByteArray &data) const
    {
        const QString file = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
            ADD_FAILURE() << "cannot write " << file.toStdString();
        }
        return file;
    }

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_old;
};

} // namespace lwtest
