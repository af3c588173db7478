#pragma once
// A dotted horizontal rule across the view at half its height.
#include "texts/LanternwickObject.h"

#include <QColor>
#include <QWidget>
#include <optional>

class HorizontalDelimiterView : public QWidget, public LanternwickObject {
    Q_OBJECT
public:
    explicit HorizontalDelimiterView(QWidget* parent = nullptr);

    // The colour set, else "Layout.ItemInspectorView.ItemsTableDelimiterColor"
    // where the user chose it, else a faint line of the palette's text.
    QColor delimiterColor() const;
    void setDelimiterColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_delimiterColor;
};
