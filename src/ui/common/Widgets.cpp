/*
 * Builds the program's labels, text boxes and buttons with their object names, and ties each label
 * to the widget it names for keyboard mnemonics and screen readers. labelBox reads the label's
 * text through shownCaption, so the accessible name has no mnemonic ampersands.
 */
#include "Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    return label;
}

QLabel* makeValueLabel(const QString& name, const QString& accessibleName,
                       Qt::TextInteractionFlags interaction, QWidget* parent)
{
    QLabel* label = makeLabel(name, QString(), parent);
    // Without auto fill, the palette's white Window colour would not be painted behind the text.
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(white);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(interaction);
    label->setAccessibleName(accessibleName);
    return label;
}

QLineEdit* makeBox(const QString& name, int maxLength, int width, QWidget* parent,
                   Qt::Alignment alignment)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    // Vertical centring is added to whatever horizontal alignment the caller asks for.
    box->setAlignment(alignment | Qt::AlignVCenter);
    box->setFixedWidth(width);
    return box;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QString shownCaption(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone '&' at the end is kept as it stands. For "A&&B", the first '&' is skipped and the
        // second is appended, which gives "A&B".
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown.append(caption[i]);
    }
    return shown;
}

void labelBox(QLabel* label, QWidget* box)
{
    label->setBuddy(box);
    box->setAccessibleName(shownCaption(label->text()));
    // The edit field of a drop-down list that takes typed text, too.
    if (const auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(box->accessibleName());
}

void showValue(QLabel* label, const QString& value)
{
    label->setText(value);
    label->setAccessibleDescription(value);
}

} // namespace ui
