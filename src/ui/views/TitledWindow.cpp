#include "ui/views/TitledWindow.h"

#include "ui/views/WindowAccessible.h"

#include <QKeyEvent>

TitledWindow::TitledWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Also links the interface, which installs itself with the application.
    WindowAccessible::install();
}

void TitledWindow::keyPressEvent(QKeyEvent* event)
{
    // As the desktop's dialogs close; a control that takes Escape itself
    // (a rename under way) keeps it.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
