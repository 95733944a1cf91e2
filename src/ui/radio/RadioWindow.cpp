/*
 * Edits and saves the rigctld settings. The constructor fills the boxes from the stored
 * RadioConfig, and Test reads the radio's state with a separate RigClient built from the boxes as
 * they stand. Every close passes through closeEvent, which saves first and keeps the window open
 * when the port is bad or the write fails. portValue serves both Test and save, so a bad port is
 * reported in the result line either way.
 */
#include "RadioWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "radio/RadioSettings.h"
#include "radio/RigClient.h"
#include "ui/common/PromptService.h"
#include "ui/common/Widgets.h"

namespace ui {

RadioWindow::RadioWindow(const Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("Radio"), QStringLiteral("Radio"), Escape::Ignored, parent),
      m_services(services)
{
    UseRadio = new QCheckBox(QStringLiteral("&Use a radio through rigctld"), this);
    UseRadio->setObjectName(QStringLiteral("UseRadio"));
    HostLabel = makeLabel(QStringLiteral("HostLabel"), QStringLiteral("&Host"), this);
    Host = makeBox(QStringLiteral("Host"), 255, 200, this);
    labelBox(HostLabel, Host);
    PortLabel = makeLabel(QStringLiteral("PortLabel"), QStringLiteral("&Port"), this);
    Port = makeBox(QStringLiteral("Port"), 5, 70, this, Qt::AlignRight);
    labelBox(PortLabel, Port);
    SetMode = new QCheckBox(QStringLiteral("Set &AM mode when tuning"), this);
    SetMode->setObjectName(QStringLiteral("SetMode"));
    Test = makeButton(QStringLiteral("Test"), QStringLiteral("&Test"), this);
    TestResult = makeLabel(QStringLiteral("TestResult"), QString(), this);
    TestResult->setMinimumWidth(320);
    TestResult->setWordWrap(true);
    // The result can be selected with the mouse, so an error text can be copied.
    TestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Close = makeButton(QStringLiteral("Close"), QStringLiteral("&Close"), this);
    Close->setDefault(true);

    auto* address = new QGridLayout;
    address->addWidget(HostLabel, 0, 0);
    address->addWidget(Host, 0, 1);
    address->addWidget(PortLabel, 1, 0);
    address->addWidget(Port, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Test);
    buttons->addStretch(1);
    buttons->addWidget(Close);
    auto* layout = new QVBoxLayout(this);
    // Fixed size: the window takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(UseRadio);
    layout->addLayout(address);
    layout->addWidget(SetMode);
    layout->addWidget(TestResult);
    layout->addLayout(buttons);

    setTabOrder(UseRadio, Host);
    setTabOrder(Host, Port);
    setTabOrder(Port, SetMode);
    setTabOrder(SetMode, Test);
    setTabOrder(Test, Close);

    // m_services.radio is used without a check here, as the constructor requires it to be set.
    const radio::RadioConfig config = m_services.radio->read();
    UseRadio->setChecked(config.enabled);
    Host->setText(config.endpoint.host);
    Port->setText(QString::number(config.endpoint.port));
    SetMode->setChecked(config.setMode);

    connect(Test, &QPushButton::clicked, this, &RadioWindow::Test_Click);
    connect(Close, &QPushButton::clicked, this, &RadioWindow::Close_Click);
}

std::optional<quint16> RadioWindow::portValue()
{
    bool ok = false;
    // The text is trimmed first, so " 4532 " gives 4532. "0", "70000", "-1" and an empty box all
    // fail and put the rule in the result line.
    const uint port = Port->text().trimmed().toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        return static_cast<quint16>(port);
    TestResult->setText(QStringLiteral("The port is a number from 1 to 65535."));
    return std::nullopt;
}

void RadioWindow::Test_Click()
{
    const std::optional<quint16> port = portValue();
    if (!port)
        return;
    // The previous test is disconnected before it is deleted, so a late reply cannot overwrite the
    // new result.
    if (m_test) {
        m_test->disconnect(this);
        m_test->deleteLater();
    }
    // The radio of the boxes, saved or not.
    m_test = new radio::RigClient({.host = Host->text().trimmed(), .port = *port},
                                  m_services.radio->timeouts(), this);
    connect(m_test, &radio::RigClient::finished, this, &RadioWindow::showTestResult);
    TestResult->setText(QStringLiteral("Asking the radio..."));
    // Test stays off until showTestResult turns it back on, whatever the reply.
    Test->setEnabled(false);
    m_test->readState();
}

void RadioWindow::showTestResult(const radio::RigReply& reply)
{
    Test->setEnabled(true);
    TestResult->setText(reply.ok() ? QStringLiteral("The radio is on %1, mode %2.")
                                         .arg(radio::khzText(reply.hz), reply.mode)
                                   : reply.error);
}

void RadioWindow::Close_Click()
{
    close();
}

void RadioWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open with the reason already shown, in the result line
    // or in a message box.
    if (!save()) {
        event->ignore();
        return;
    }
    ProgramWindow::closeEvent(event);
}

void RadioWindow::keyPressEvent(QKeyEvent* event)
{
    // Plain Esc goes through close(), and so through closeEvent and save, rather than the base
    // class's handling; Esc with any modifier is passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    ProgramWindow::keyPressEvent(event);
}

bool RadioWindow::save()
{
    const std::optional<quint16> port = portValue();
    if (!port)
        return false;
    const QString host = Host->text().trimmed();
    const radio::RadioConfig config{
        .enabled = UseRadio->isChecked(),
        .endpoint = {.host = host.isEmpty() ? radio::Endpoint().host : host, .port = *port},
        .setMode = SetMode->isChecked()};
    // The port is checked before anything is written, so a failed write can only come from the
    // settings store itself.
    if (!m_services.radio->write(config)) {
        m_services.prompt.show(this, QString(),
                               QStringLiteral("The radio settings cannot be saved."),
                               PromptService::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace ui
