#include "Widgets.h"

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

QLineEdit* makeBox(const QString& name, int maxLength, int width, QWidget* parent,
                   Qt::Alignment alignment)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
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

} // namespace ui
