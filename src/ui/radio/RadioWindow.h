#pragma once

#include <optional>

#include <QPointer>

#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace radio {
class RigClient;
struct RigReply;
} // namespace radio

namespace ui {

// "Radio": the receiver reached through rigctld. "Test" reads the radio's
// frequency and mode without blocking the window. Every way of closing it
// ("Close", Esc, the close box) saves the settings first; a value that cannot
// be saved keeps it open with the reason. It goes unsaved only with the
// window it belongs to (the main window closing the program).
class RadioWindow : public ProgramWindow
{
    Q_OBJECT

public:
    // `services.radio` must be set.
    explicit RadioWindow(const Services& services, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Test_Click();
    void Close_Click();
    void showTestResult(const radio::RigReply& reply);
    // Stores the boxes' values; false, with the reason shown, when they
    // cannot be stored.
    bool save();
    // The port box as a port, or nullopt (with the error shown in the result line).
    std::optional<quint16> portValue();

    Services m_services;
    QPointer<radio::RigClient> m_test;

    QCheckBox* UseRadio = nullptr;
    QLabel* HostLabel = nullptr;
    QLineEdit* Host = nullptr;
    QLabel* PortLabel = nullptr;
    QLineEdit* Port = nullptr;
    QCheckBox* SetMode = nullptr;
    QPushButton* Test = nullptr;
    QLabel* TestResult = nullptr;
    QPushButton* Close = nullptr;
};

} // namespace ui
