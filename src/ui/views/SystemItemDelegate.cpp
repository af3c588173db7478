/*
 * Paints rows straight from the model's data: display text as the name, DescriptionRole as the
 * detail, the decoration icon, and an action button that always shows the shown glyph. Every row
 * is laid out as a file row with no status strip, so painting and hit testing share framesForRow.
 */
#include "ui/views/SystemItemDelegate.h"

#include "foundation/UserDefaults.h"
#include "ui/icons/IconsManager.h"

#include <QIcon>
#include <QPainter>
#include <algorithm>

SystemItemDelegate::SystemItemDelegate(UserDefaults* userDefaults, QObject* parent)
    : ItemRowDelegateBase(userDefaults, parent)
{
}

QSize SystemItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row has the height of the current list size, truncated to an integer, and a width of
    // at least 200 px.
    return QSize(std::max(option.rect.width(), 200), int(userDefaults().itemsListsHeightBasedOnCurrentSizeSetting()));
}

ItemCellGeometry::Frames SystemItemDelegate::framesForRow(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return rowFrames(option, index.data(Qt::DisplayRole).toString(), index.data(DescriptionRole).toString(), true, 0);
}

std::optional<QRect> SystemItemDelegate::actionButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every valid index has a button; only an invalid index has none.
    return index.isValid() ? std::optional<QRect>(framesForRow(option, index).actionButton.toRect()) : std::nullopt;
}

void SystemItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the alternate stripe is set and the other state fields keep their defaults; e.g. row 3
    // is alternate and row 2 is not.
    ItemRowAppearance::State state;
    state.isAlternateRow = index.row() % 2 == 1;
    const ItemCellGeometry::Frames frames = framesForRow(option, index);

    painter->save();
    painter->setClipRect(option.rect);
    paintRowBackground(*painter, option, state);
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, frames.icon.toRect());
    paintName(*painter, option, frames.name, index.data(Qt::DisplayRole).toString());
    paintDetail(*painter, option, frames.detail, index.data(DescriptionRole).toString(),
                ItemRowAppearance::detailAlpha(state, 1, userDefaults().itemsListsSize()));
    paintActionButton(*painter, frames.actionButton, IconsManager::sharedInstance().itemShownIcon().styled(glyphStyle(option)).image());
    painter->restore();
}
