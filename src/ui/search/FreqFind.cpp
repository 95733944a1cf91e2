#include "FreqFind.h"

#include <optional>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "query/Listings.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "ui/common/ListHelpers.h"
#include "ui/common/Widgets.h"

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

    setTabOrder(FreqBox, Find);
    setTabOrder(Find, StationBox);

    connect(Find, &QPushButton::clicked, this, [this] { Find_Click(); });
}

void FreqFind::Find_Click()
{
    StationBox->clear();
    // The box is read once; a text that is no number matches no record.
    const std::optional<double> freq = m_services.regional.readDecimal(FreqBox->text());
    if (freq) {
        const qint64 today = store::ole::dayNumberOf(m_services.clock.today());
        // The lines come in the list's sort order.
        StationBox->addItems(query::frequencySearchLines(m_services.store, *freq, today));
    }
    if (StationBox->count() > 0)
        StationBox->setCurrentRow(0);
}

} // namespace ui
