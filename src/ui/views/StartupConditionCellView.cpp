/*
 * Recolours the cell's non-editable text to suit the ground it sits on, and reports changes of its
 * usage button's checked state to assistive technology. setBackgroundStyle takes the text colour
 * from the cell's own palette and walks every descendant through
 * updateBackgroundStyleForSubviewsOfView.
 */
#include "ui/views/StartupConditionCellView.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace {

// Labels and read-only fields; a field the user can type in is left alone.
bool isNonEditableText(QWidget* widget)
{
    if (qobject_cast<QLabel*>(widget))
        return true;
    auto* field = qobject_cast<QLineEdit*>(widget);
    return field && field->isReadOnly();
}

} // namespace

StartupConditionCellView::StartupConditionCellView(QWidget* parent)
    : QWidget(parent)
{
}

void StartupConditionCellView::setBackgroundStyle(BackgroundStyle style)
{
    m_backgroundStyle = style;
    // A dark ground takes HighlightedText, any other style Text, both from this widget's palette.
    const QColor textColor = palette().color(style == BackgroundStyle::Dark ? QPalette::HighlightedText : QPalette::Text);
    updateBackgroundStyleForSubviewsOfView(this, textColor);
}

void StartupConditionCellView::setUsageView(QAbstractButton* usageView)
{
    m_usageView = usageView;
    // Each call adds a connection; the event reports a change of the checked state on this cell,
    // not on the button.
    connect(usageView, &QAbstractButton::toggled, this, [this] {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void StartupConditionCellView::updateBackgroundStyleForSubviewsOfView(QWidget* view, const QColor& textColor)
{
    // Descends depth-first through direct children, so each descendant is visited once; only
    // labels and read-only fields get the new foreground colour, each in a palette of its own.
    const QList<QWidget*> subviews = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* subview : subviews) {
        updateBackgroundStyleForSubviewsOfView(subview, textColor);
        if (!isNonEditableText(subview))
            continue;
        QPalette palette = subview->palette();
        palette.setColor(subview->foregroundRole(), textColor);
        subview->setPalette(palette);
    }
}
