/*
 * Derives screen-reader names from labels and applies them only on change.
 */
#include "ui/base/AccessibleNames.h"

#include <QWidget>

QString accessibleNameOfLabel(const QString& label)
{
    QString name = label.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // Trimmed twice: " Delay by :" gives "Delay by".
    return name.trimmed();
}

void updateAccessibleName(QWidget& control, const QString& name)
{
    if (control.accessibleName() != name)
        control.setAccessibleName(name);
}
