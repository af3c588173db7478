#pragma once
// Tells screen readers which row of a list has the keyboard when the list
// gets it: the row's focus event follows the list's own, as readers expect,
// and Qt's lists send none.
#include <QObject>

class QAbstractItemView;

class CurrentRowAnnouncer : public QObject {
    Q_OBJECT
public:
    // For view, whose accessible children are its rows in order; owned by it.
    static void install(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CurrentRowAnnouncer(QAbstractItemView& view);
    void announce();

    QAbstractItemView& m_view;
};
