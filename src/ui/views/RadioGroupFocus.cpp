#include "ui/views/RadioGroupFocus.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

void updateTabStop(const QButtonGroup& group)
{
    const QList<QAbstractButton*> buttons = group.buttons();
    QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : buttons.value(0);
    // The others keep the focus a click gives; the arrow keys of an exclusive
    // group reach them whatever their policy.
    for (QAbstractButton* button : buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void enterGroupAtCheckedButton(QButtonGroup& group)
{
    updateTabStop(group);
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group, [&group] { updateTabStop(group); });
}
