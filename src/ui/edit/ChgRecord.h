#pragma once

#include <QPointer>

#include "ui/common/Services.h"
#include "ui/edit/EditWindow.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace ui {

class ReadErrorNotice;
class RadioTuning;

// "Modifier les grilles": the schedules of one station, from which they are
// changed, deleted and added. The window that opened it is disabled by the opener
// and enabled again when this window unloads.
class ChgRecord : public EditWindow
{
public:
    ChgRecord(const Services& services, QWidget* opener, QWidget* parent = nullptr);

    // Rebuilds the list for the station shown in the station box.
    void FillRecordList();
    // Opens the update window when at least one line is selected.
    void ChangeSelected();
    // Deletes the records of all selected lines, then rebuilds the list.
    void DeleteSelected();
    // Builds the station box again (keeping the station shown when it is still
    // there) and the list: after an import.
    void ReloadStations();

    // The add, update and import windows this one opened, while they exist.
    QDialog* addRecordWindow() const { return m_addRecord; }
    QDialog* modifierWindow() const { return m_modifier; }
    QDialog* importWindow() const { return m_import; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void RadioName_Click();
    void Command7_Click();
    void Command3_Click();
    void Command6_Click();
    void Command1_Click();
    void ListRecord_DblClick();
    void ListRecord_MouseDown(Qt::MouseButton button, QPoint at);
    // The pop-up menu of the line at `at` (the list's viewport), from the
    // right button or the keyboard.
    void ListRecord_ContextMenu(const QPoint& at);
    void mnuChange_Click();
    void mnuDelete_Click();
    void mnuAdd_Click();
    void mnuTune_Click();

    void confirmAndDelete();
    void openModifier();
    void openAddRecord();
    // Keeps the line being updated in sight and marked while the update window
    // is open, and takes the mark away again.
    void markEditedLine(QListWidgetItem* line);
    void unmarkEditedLine();
    void openImport();

    Services m_services;

    QLabel* Label1 = nullptr;
    QComboBox* RadioName = nullptr;
    QListWidget* ListRecord = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdImport = nullptr;
    QMenu* mnuListRec = nullptr;
    ReadErrorNotice* m_readErrors = nullptr; // owned by the window
    QAction* mnuTune = nullptr;
    RadioTuning* m_radio = nullptr;
    int m_pointedRow = -1; // the line under the pointer at the last right press
    QPointer<QDialog> m_addRecord;
    QPointer<QDialog> m_modifier;
    QPointer<QDialog> m_import;
};

} // namespace ui
