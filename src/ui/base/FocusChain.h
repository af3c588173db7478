#pragma once
// Where the keyboard goes into a part of a window, as Tab would take it there.
class QWidget;

// The first control inside container that Tab reaches (shown, enabled,
// taking the focus by Tab), else null.
QWidget* firstTabControlIn(QWidget& container);
