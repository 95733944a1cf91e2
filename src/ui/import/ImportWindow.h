#pragma once

#include <functional>

#include "download/ScheduleDownload.h"
#include "import/EibiImport.h"
#include "ui/common/Services.h"
#include "ui/edit/EditWindow.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {

// "Import schedules": the current EiBi season downloaded, or a schedule file
// chosen, imported into the data file; then, when asked, the schedules that
// ended before today removed. The opener is disabled by whoever opens it and
// enabled again when this window unloads; `imported` runs after each import.
class ImportWindow : public EditWindow
{
public:
    ImportWindow(const Services& services, QWidget* opener, std::function<void()> imported,
                 QWidget* parent = nullptr);

    // "Import a file..." chosen with this file.
    void chooseFile(const QString& path);
    // "Download the current season" chosen and started.
    void startDownload();
    // The download, for its test seams.
    eibi::ScheduleDownload& download() { return m_download; }

    void Start_Click();
    void Cancel_Click();

private:
    void optFile_Click();
    void downloaded(const QString& failure);
    // The end of an import: its summary, the removal of expired schedules when
    // asked, the opener's reload.
    void imported(const eibi::ImportRun& run);
    void removeExpired();
    void setRunning(bool running);
    void report(const QString& failure);
    eibi::ImportOptions options(const eibi::Season& season) const;

    Services m_services;
    std::function<void()> m_imported;
    eibi::Season m_season;
    QString m_file;
    eibi::ScheduleDownload m_download;

    QRadioButton* optDownload = nullptr;
    QLabel* lblAddress = nullptr;
    QRadioButton* optFile = nullptr;
    QLabel* lblFile = nullptr;
    QCheckBox* chkFrench = nullptr;
    QCheckBox* chkEnglish = nullptr;
    QCheckBox* chkRemove = nullptr;
    QProgressBar* Progress = nullptr;
    QPlainTextEdit* Summary = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace ui
