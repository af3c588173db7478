/*
 * Shared painting and input for the rows of the item lists. A row is laid out with rowFrames, then
 * painted with the helpers for background, name, detail and action button; actionButtonRect says
 * where the button of a row is. The user's colours are read once, when the delegate is made, and
 * each one that was not chosen falls back to a default. A left click on the button, or Return,
 * Enter or Space on a view passed to reportActionKeys, emits actionButtonClicked with the row and
 * the button's rectangle, and the view does not handle that event itself.
 */
#include "ui/views/ItemRowDelegateBase.h"

#include "foundation/UserDefaults.h"
#include "ui/views/BackgroundStyle.h"
#include "ui/views/ThemeColors.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

ItemRowDelegateBase::ItemRowDelegateBase(UserDefaults* userDefaults, QObject* parent)
    : QStyledItemDelegate(parent)
{
    setUserDefaults(userDefaults);
    // The values are copied into members, so a colour the user changes afterwards is not seen
    // until the delegate is made again.
    const UserDefaults& settings = this->userDefaults();
    m_executingColor = settings.itemTableRowViewExecutingBackgroundColor();
    m_preventedColor = settings.itemTableRowViewExecutionPreventedBackgroundColor();
    m_alternateColor = settings.itemTableRowViewAlternateBackgroundColor();
    m_delimiterColor = settings.loginItemViewCellDelimiterColor();
    m_utilityInsideColor = settings.utilityRowViewInsideColor();
    m_utilityOutsideColor = settings.utilityRowViewOutsideColor();
}

QColor ItemRowDelegateBase::executingColor(const QPalette& palette) const
{
    return ThemeColors::chosenOrTinted(m_executingColor, palette);
}

QString ItemRowDelegateBase::singleLine(const QString& text)
{
    // The replacement is one for one, so the length stays the same and the name cannot wrap:
    // "a\tb" becomes "a b".
    QString line = text;
    for (QChar& character : line) {
        if (character.category() == QChar::Other_Control || character.category() == QChar::Separator_Line
            || character.category() == QChar::Separator_Paragraph)
            character = QLatin1Char(' ');
    }
    return line;
}

QFont ItemRowDelegateBase::detailFont(const QFont& font)
{
    QFont detail = font;
    // Two points smaller, but never below 7: 12 points gives 10, and 8 points gives 7. A font
    // sized in pixels reports -1 here and gets 7.
    detail.setPointSizeF(std::max(font.pointSizeF() - 2, 7.0));
    return detail;
}

ItemCellGeometry::Frames ItemRowDelegateBase::rowFrames(const QStyleOptionViewItem& option, const QString& name, const QString& detail,
                                                        bool isFileItem, double stripProgress) const
{
    const QFontMetricsF nameMetrics(option.font);
    const QFontMetricsF detailMetrics(detailFont(option.font));
    ItemCellGeometry::Input input;
    input.cell = option.rect;
    input.isFileItem = isFileItem;
    input.listSize = userDefaults().itemsListsSize();
    input.stripProgress = stripProgress;
    // Measured on the single-line text, which is the same text that paintName and paintDetail
    // draw.
    input.nameWidth = nameMetrics.horizontalAdvance(singleLine(name));
    input.nameHeight = nameMetrics.height();
    // Only a file item has a detail line; for a utility row the detail fields keep the values
    // Input starts with.
    if (isFileItem) {
        input.detailWidth = detailMetrics.horizontalAdvance(singleLine(detail));
        input.detailHeight = detailMetrics.height();
    }
    return ItemCellGeometry::layout(input);
}

void ItemRowDelegateBase::paintRowBackground(QPainter& painter, const QStyleOptionViewItem& option,
                                             const ItemRowAppearance::State& state) const
{
    using namespace ThemeColors;
    const QRect& rect = option.rect;
    const QPalette& palette = option.palette;
    const bool prevented = ItemRowAppearance::isDimmed(state);
    // The band of a utility row lies under the state's colour, so an executing delay shows it.
    if (!state.isFileItem && !prevented) {
        // With no colours chosen, a utility row gets a faint band of the text colour and
        // transparent top and bottom lines.
        painter.fillRect(rect, chosenOr(m_utilityInsideColor, faintText(palette, 0.07)));
        painter.setPen(chosenOr(m_utilityOutsideColor, QColor(Qt::transparent)));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    // The state picks at most one fill, which is painted over the band.
    switch (ItemRowAppearance::background(state)) {
    case ItemRowAppearance::Background::Executing:
        painter.fillRect(rect, executingColor(palette));
        break;
    case ItemRowAppearance::Background::Prevented:
        painter.fillRect(rect, chosenOrTinted(m_preventedColor, palette));
        break;
    case ItemRowAppearance::Background::AlternateStripe:
        painter.fillRect(rect, chosenOr(m_alternateColor, palette.color(QPalette::AlternateBase)));
        break;
    case ItemRowAppearance::Background::None:
        break;
    }
    // The highlight covers the state's fill. The dotted bottom rule is drawn only on unselected
    // file rows that are not dimmed.
    if (option.state & QStyle::State_Selected)
        painter.fillRect(rect, option.palette.brush(QPalette::Highlight));
    else if (state.isFileItem && !prevented) {
        QPen dashes(chosenOr(m_delimiterColor, faintText(palette, 0.2)));
        // One unit of dash followed by one of gap; Qt measures these in pen widths.
        dashes.setDashPattern({ 1, 1 });
        painter.setPen(dashes);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    // The row the keys act on, while the list has the keyboard.
    if (option.state & QStyle::State_HasFocus) {
        const bool selected = option.state & QStyle::State_Selected;
        painter.save();
        // On a selected row the ring takes the highlighted text colour so it shows against the
        // highlight.
        painter.setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one with a 2-wide pen, so the ring stays inside the row's rectangle.
        painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
        // Restores the pen and brush that were set before the ring, for whatever is painted after.
        painter.restore();
    }
}

void ItemRowDelegateBase::paintName(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& frame, const QString& name)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter.setFont(option.font);
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Elided to the frame's width, so a long name ends in an ellipsis.
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(option.font).elidedText(singleLine(name), Qt::ElideRight, frame.width()));
}

void ItemRowDelegateBase::paintDetail(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& frame, const QString& detail,
                                      double alpha)
{
    // A detail faded to zero or below is not drawn at all.
    if (alpha <= 0)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QFont font = detailFont(option.font);
    const double opacity = painter.opacity();
    painter.setOpacity(alpha);
    painter.setFont(font);
    painter.setPen(selected ? option.palette.color(QPalette::HighlightedText) : ThemeColors::secondaryText(option.palette));
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(singleLine(detail), Qt::ElideRight, frame.width()));
    // The opacity and the name's font are put back for later painting with the same painter.
    painter.setOpacity(opacity);
    painter.setFont(option.font);
}

void ItemRowDelegateBase::paintActionButton(QPainter& painter, const QRectF& button, const QPixmap& glyph)
{
    // A 16 by 16 glyph centred on the button, whatever the button's size: a centre at (100, 20)
    // draws in the square from (92, 12) to (108, 28).
    const QRectF frame(button.center() - QPointF(8, 8), QSizeF(16, 16));
    painter.drawPixmap(frame.toRect(), glyph);
}

int ItemRowDelegateBase::glyphStyle(const QStyleOptionViewItem& option)
{
    // The background counts as dark on a selected row, or when the base colour's lightness is
    // under 0.5.
    const bool dark = (option.state & QStyle::State_Selected) || option.palette.color(QPalette::Base).lightnessF() < 0.5;
    return int(dark ? BackgroundStyle::Dark : BackgroundStyle::Light);
}

bool ItemRowDelegateBase::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left press or release is tested against the button; any other event, and a row
    // without a button, keep the default handling.
    const std::optional<QRect> button = mouse->button() == Qt::LeftButton ? actionButtonRect(option, index) : std::nullopt;
    if (!button || !button->contains(mouse->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The button's click does not select the row.
    if (event->type() == QEvent::MouseButtonRelease)
        Q_EMIT actionButtonClicked(index, *button);
    // The press is taken too, without a signal, so the release is the only one that emits.
    return true;
}

void ItemRowDelegateBase::reportActionKeys(QAbstractItemView* view)
{
    m_keysView = view;
    // The delegate filters the view itself; m_keysView is how its events are told apart from an
    // editor's.
    view->installEventFilter(this);
}

bool ItemRowDelegateBase::eventFilter(QObject* watched, QEvent* event)
{
    // The view is no editor: only its key presses are this filter's.
    if (watched != m_keysView)
        return QStyledItemDelegate::eventFilter(watched, event);
    // The view's other events pass on untouched.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad Enter carries KeypadModifier, so it still counts as unmodified. Shift+Space or
    // Ctrl+Return go on to the view.
    const bool actionKey = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (!actionKey || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space))
        return false;
    // The current row when it is selected, else the first selected one.
    const QModelIndexList selected = m_keysView->selectionModel()->selectedIndexes();
    QModelIndex current = m_keysView->currentIndex();
    // value(0) returns an invalid index when nothing is selected, and the check below then lets
    // the key through.
    if (!selected.contains(current))
        current = selected.value(0);
    if (!current.isValid())
        return false;
    QStyleOptionViewItem option;
    option.initFrom(m_keysView);
    // Built from the view and the row's visual rectangle, so actionButtonRect gets the row's place
    // in the view, as it would during painting.
    option.rect = m_keysView->visualRect(current);
    const std::optional<QRect> button = actionButtonRect(option, current);
    // A row without a button lets the key through to the view.
    if (!button)
        return false;
    Q_EMIT actionButtonClicked(current, *button);
    // Taken, so the view does not act on the key as well.
    return true;
}
