#include "FreqFind.h"

#include <optional>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "query/Listings.h"
#include "ui/common/ReadErrorNotice.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Widgets.h"
#include "ui/radio/RadioFollower.h"
#include "ui/radio/RadioTuning.h"
#include "session/Session.h"

namespace ui {

FreqFind::FreqFind(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("FreqFind"),
                    QStringLiteral("Recherche à partir d'une fréquence"), Escape::Ignored, parent),
      m_services(services)
{

    Label1 = new QLabel(QStringLiteral("&Frequency to search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    FreqBox = new QLineEdit(this);
    FreqBox->setObjectName(QStringLiteral("FreqBox"));
    FreqBox->setMaxLength(5);
    labelBox(Label1, FreqBox);
    Label2 = new QLabel(QStringLiteral("kHz"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Find = new QPushButton(QStringLiteral("F&ind"), this);
    Find->setObjectName(QStringLiteral("Find"));
    Find->setDefault(true);
    Label4 = new QLabel(QStringLiteral("&Stations found"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    StationBox = new QListWidget(this);
    StationBox->setObjectName(QStringLiteral("StationBox"));
    StationBox->setSelectionMode(QAbstractItemView::SingleSelection);
    labelBox(Label4, StationBox);
    // Fixed pitch, so that " at " and the times stand at one place on every
    // line, with room for a whole 110-character line.
    StationBox->setFont(fixedPitchFont());
    hideTrailingBlanks(StationBox);
    StationBox->setMinimumSize(
        QFontMetrics(StationBox->font()).horizontalAdvance(QString(110, u'0')) +
            2 * StationBox->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8,
        180);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(FreqBox);
    top->addWidget(Label2);
    top->addStretch(1);
    top->addWidget(Find);
    FreqBox->setFixedWidth(FreqBox->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(Label4);
    layout->addWidget(StationBox);

    // Following the radio: what is on the frequency the receiver is tuned to.
    FollowRadio = new QCheckBox(QStringLiteral("Follow the &radio"), this);
    FollowRadio->setObjectName(QStringLiteral("FollowRadio"));
    RadioStatus = new QLabel(this);
    RadioStatus->setObjectName(QStringLiteral("RadioStatus"));
    auto* follow = new QHBoxLayout;
    follow->addWidget(FollowRadio);
    follow->addWidget(RadioStatus, 1);
    layout->addLayout(follow);
    m_radio = new RadioTuning(m_services, this);
    m_radio->attach(StationBox);
    m_follower = new RadioFollower(m_services, this);

    setTabOrder(FreqBox, Find);
    setTabOrder(Find, StationBox);
    setTabOrder(StationBox, FollowRadio);

    connect(Find, &QPushButton::clicked, this, &FreqFind::Find_Click);
    // Another data folder: the list is read again from its file.
    connect(&m_services.session, &session::Session::folderChanged, this, &FreqFind::Find_Click);
    m_readErrors = new ReadErrorNotice(m_services.prompt, this);
    connect(FollowRadio, &QCheckBox::toggled, this, &FreqFind::FollowRadio_Click);
    connect(m_follower, &RadioFollower::moved, this, &FreqFind::radioMoved);
    connect(m_follower, &RadioFollower::status, RadioStatus, &QLabel::setText);
    // Closing the window stops the following.
    connect(this, &QDialog::finished, FollowRadio, [this] { FollowRadio->setChecked(false); });
}

void FreqFind::Find_Click()
{
    StationBox->clear();
    // The box is read once; a text that is no number matches no record.
    const std::optional<double> freq = m_services.regional.readDecimal(FreqBox->text());
    if (freq) {
        const qint64 today = store::ole::dayNumberOf(m_services.clock.today());
        // The lines come in the list's sort order.
        const store::Result<QStringList> lines =
            query::frequencySearchLines(m_services.store, *freq, today);
        if (m_readErrors->readWhole(lines))
            StationBox->addItems(*lines);
        // Only a whole frequency of the records matches: each line carries it.
        for (int row = 0; row < StationBox->count(); ++row)
            RadioTuning::setFrequency(StationBox->item(row), static_cast<qint16>(*freq), QString());
    }
    if (StationBox->count() > 0)
        StationBox->setCurrentRow(0);
}

void FreqFind::FollowRadio_Click()
{
    RadioStatus->clear();
    m_follower->setRunning(FollowRadio->isChecked());
}

void FreqFind::radioMoved(qint64 hz)
{
    const qint64 khz = RadioFollower::khzOf(hz);
    // Above every schedule (the status line says so): nothing to search for.
    if (khz > RadioFollower::HighestKhz) {
        FreqBox->clear();
        StationBox->clear();
        return;
    }
    FreqBox->setText(QString::number(khz));
    Find_Click();
}

} // namespace ui
