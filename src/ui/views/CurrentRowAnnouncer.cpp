/*
 * Queues a Focus event for the view's current row on each focus-in of the view, so it is sent
 * after the view's own; the announcer is the view's QObject child and is deleted with it.
 */
#include "ui/views/CurrentRowAnnouncer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

CurrentRowAnnouncer::CurrentRowAnnouncer(QAbstractItemView& view)
    : QObject(&view)
    , m_view(view)
{
    view.installEventFilter(this);
}

void CurrentRowAnnouncer::install(QAbstractItemView& view)
{
    new CurrentRowAnnouncer(view);
}

bool CurrentRowAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    // The list's own focus event goes once this one is handled: the row's
    // waits until then.
    if (watched == &m_view && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &CurrentRowAnnouncer::announce, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CurrentRowAnnouncer::announce()
{
    const QModelIndex current = m_view.currentIndex();
    // Checked when the queued call runs, not when it was queued: by then the keyboard may have
    // left the view or the current row may be gone.
    if (!QAccessible::isActive() || !m_view.hasFocus() || !current.isValid())
        return;
    QAccessibleEvent event(&m_view, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}
