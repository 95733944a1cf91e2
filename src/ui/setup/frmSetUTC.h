#pragma once

#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The first-run set-up: asks for the number of hours to add to the local time
// to obtain UTC and for an installation folder; creates the folder, copies the
// program, its data file and its read-me file there where missing, stores the
// offset and opens the main window, or refreshes the one that is open.
// Opened again (About window, `kelvoran --setup`), it shows the stored values.
class frmSetUTC : public ProgramWindow
{
    Q_OBJECT

public:
    explicit frmSetUTC(const ui::Services& services, QWidget* parent = nullptr);

    // A new set-up window, shown; it deletes itself when closed.
    static frmSetUTC* open(const ui::Services& services);

private:
    void cmdOK_Click();
    // Copies `source` to `target` unless the target exists; a failed copy is
    // shown, and gives false. A missing source is skipped silently.
    bool CopyIfMissing(const QString& source, const QString& target);

    ui::Services m_services;

    QLabel* Label1 = nullptr;
    QLineEdit* txtUTC = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblPortable = nullptr; // what a portable copy's set-up does
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace ui
