#pragma once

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
// enabled again when this window unloads; it signals `imported()` after each import.
// Esc cancels a running download, and otherwise closes the window.
class ImportWindow : public EditWindow
{
    Q_OBJECT

public:
    ImportWindow(const Services& services, QWidget* opener, QWidget* parent = nullptr);

    // "Import a file..." chosen with this file.
    void chooseFile(const QString& path);
    // "Download the current season" chosen and started.
    void startDownload();
    // The downloads of the season and of the code tables, for their test seams.
    eibi::ScheduleDownload& download() { return m_download; }
    eibi::ScheduleDownload& tableDownload() { return m_tableDownload; }

    void Start_Click();
    void Cancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

Q_SIGNALS:
    // An import ended, well or not: what the windows show may have changed.
    void imported();

private:
    void optFile_Click();
    void downloaded();
    void tableDownloaded();
    // The end of an import: its summary, the removal of expired schedules when
    // asked, then `imported()`.
    void showImport(const eibi::ImportSummary& summary);
    void removeExpired();
    void setRunning(bool running);
    void report(const QString& failure);
    eibi::ImportOptions options(const eibi::Season& season) const;

    Services m_services;
    eibi::Season m_season;
    QString m_file;
    eibi::ScheduleDownload m_download;
    eibi::ScheduleDownload m_tableDownload;

    QRadioButton* optDownload = nullptr;
    QLabel* lblAddress = nullptr;
    QRadioButton* optFile = nullptr;
    QLabel* lblFile = nullptr;
    QCheckBox* chkFrench = nullptr;
    QCheckBox* chkEnglish = nullptr;
    QCheckBox* chkUtilities = nullptr;
    QCheckBox* chkRemove = nullptr;
    QProgressBar* Progress = nullptr;
    QPlainTextEdit* Summary = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace ui
