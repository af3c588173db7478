/*
 * Walks the focus chain to find where Tab first lands inside a container.
 */
#include "ui/base/FocusChain.h"

#include <QWidget>

QWidget* firstTabControlIn(QWidget& container)
{
    QWidget* window = container.window();
    // The chain is a ring: reaching container again ends the search.
    for (QWidget* control = container.nextInFocusChain(); control != &container; control = control->nextInFocusChain())
        if (container.isAncestorOf(control) && control->isVisibleTo(window) && control->isEnabled()
            && (control->focusPolicy() & Qt::TabFocus))
            return control;
    return nullptr;
}
