#pragma once
// The name a screen reader reads for a control, taken from the label shown
// beside it ("Delay items launch by:" reads "Delay items launch by").
#include <QString>

class QWidget;

QString accessibleNameOfLabel(const QString& label);

// Names a control anew only when its name changes: Qt announces every
// naming to screen readers as a change, also of the name it already has.
void updateAccessibleName(QWidget& control, const QString& name);
