/*
 * Paints and measures each row of an item list from the DBLoginItem the item source returns for
 * its index, and falls back to the stock delegate where there is none. The constructor reads
 * colours and alphas from the settings once. setStatusDisplayOn drives m_stripProgress, either at
 * once or through a 400 ms eased animation that emits repaintNeeded on every step; that progress
 * feeds both the row frames and the status strip's opacity. paint builds an ItemRowContent for the
 * row, lays it out through framesForContent, then paints background, strip, icon, name, detail,
 * badges and action button inside one save/restore, and actionButtonRect takes its rect from the
 * same layout.
 */
#include "ui/views/LoginItemDelegate.h"

#include "foundation/UserDefaults.h"
#include "model/DBFileItem.h"
#include "ui/base/ThemeIcon.h"
#include "ui/icons/ColorFromRgba.h"
#include "ui/icons/IconsManager.h"
#include "ui/icons/LanternwickStyleKit.h"
#include "ui/views/ConditionBadgeLayout.h"
#include "ui/views/ItemRowContent.h"
#include "ui/views/ItemRunStates.h"
#include "ui/views/ThemeColors.h"

#include <QPainter>
#include <algorithm>

LoginItemDelegate::LoginItemDelegate(ItemSource itemSource, const ItemRunStates& states, UserDefaults* userDefaults,
                                     QObject* parent)
    : ItemRowDelegateBase(userDefaults, parent)
    , m_itemSource(std::move(itemSource))
    , m_states(states)
{
    // userDefaults() is the settings object chosen by the base constructor; the colours and alphas
    // below are copied into members here, so they are read only once per delegate, while sizes are
    // still read on each call.
    const UserDefaults& settings = this->userDefaults();
    m_stripPreventedColor = colorFromRgba(settings.startupConditionsListViewSimulationPreventBorderColor());
    m_fileDisabledAlpha = settings.loginItemViewDisabledAlpha();
    m_utilityDisabledAlpha = settings.simpleItemViewDisabledAlpha();
    // Normal is for a condition with no verdict, allow and prevent for one whose verdict is set;
    // they stay RgbaColor so badgeColors can still tell whether the user chose each colour.
    m_normalBadge = { settings.startupConditionsListViewTextColor(), settings.startupConditionsListViewBorderColor(),
                      settings.startupConditionsListViewBackgroundColor() };
    m_allowBadge = { settings.startupConditionsListViewSimulationAllowTextColor(),
                     settings.startupConditionsListViewSimulationAllowBorderColor(),
                     settings.startupConditionsListViewSimulationAllowBackgroundColor() };
    m_preventBadge = { settings.startupConditionsListViewSimulationPreventTextColor(),
                       settings.startupConditionsListViewSimulationPreventBorderColor(),
                       settings.startupConditionsListViewSimulationPreventBackgroundColor() };

    m_stripAnimation.setDuration(StripAnimationMs);
    m_stripAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the eased value and asks for a repaint; rows read m_stripProgress
    // only when painted, so nothing else carries the value.
    connect(&m_stripAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_stripProgress = value.toDouble();
        Q_EMIT repaintNeeded();
    });
}

void LoginItemDelegate::setStatusDisplayOn(bool on, bool animated)
{
    const double target = on ? 1.0 : 0.0;
    // Stopping first lets a new call reverse a slide midway: it restarts from the current
    // progress, e.g. switching off at 0.6 animates 0.6 to 0 over the full 400 ms.
    m_stripAnimation.stop();
    // Without animation, or when already at the target, the progress jumps and one repaint is
    // requested.
    if (!animated || m_stripProgress == target) {
        m_stripProgress = target;
        Q_EMIT repaintNeeded();
        return;
    }
    m_stripAnimation.setStartValue(m_stripProgress);
    m_stripAnimation.setEndValue(target);
    m_stripAnimation.start();
}

QSize LoginItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const DBLoginItem* item = m_itemSource(index);
    // A row with no item is sized as a file row.
    const bool isFile = !item || item->loginItemType() == LoginItemTypeFile;
    // File rows take the height of the current list size, other kinds the fixed simple-item
    // height; the width is the option's but at least 200 px, and the height is truncated, e.g.
    // 44.7 gives 44.
    const double height = isFile ? userDefaults().itemsListsHeightBasedOnCurrentSizeSetting() : userDefaults().simpleItemViewCellHeight();
    return QSize(std::max(option.rect.width(), 200), int(height));
}

ItemCellGeometry::Frames LoginItemDelegate::framesForRow(const QStyleOptionViewItem& option, const DBLoginItem& item) const
{
    // framesForContent reads only the name, detail and file kind of the content, plus the strip
    // progress.
    return framesForContent(option, ItemRowContent::ofItem(item, m_states, 0));
}

ItemCellGeometry::Frames LoginItemDelegate::framesForContent(const QStyleOptionViewItem& option, const ItemRowContent& content) const
{
    return rowFrames(option, content.name, content.detail, content.state.isFileItem, m_stripProgress);
}

std::optional<QRect> LoginItemDelegate::actionButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A hidden button or an index with no item yields no rect, so nothing is clickable; otherwise
    // the painted frame is rounded to integers.
    const DBLoginItem* item = m_actionButtonHidden ? nullptr : m_itemSource(index);
    return item ? std::optional<QRect>(framesForRow(option, *item).actionButton.toRect()) : std::nullopt;
}

QPixmap LoginItemDelegate::iconForItem(const DBLoginItem& item, int style) const
{
    const IconsManager& icons = IconsManager::sharedInstance();
    switch (item.loginItemType()) {
    case LoginItemTypeFile: {
        // The cast relies on LoginItemTypeFile being reported only by DBFileItem objects; file
        // rows show the theme icon named by the item, with a generic executable icon as fallback,
        // at 32 px whatever the style.
        return themeIcon(static_cast<const DBFileItem&>(item).itemIconName(), QStringLiteral("application-x-executable")).pixmap(32);
    }
    case LoginItemTypeDelay:
        return icons.delayItemIcon().styled(style).image();
    case LoginItemTypeWaitPrevious:
        return icons.waitPreviousItemIcon().styled(style).image();
    case LoginItemTypeConditionalPrevious:
        return icons.conditionalPreviousItemIcon().styled(style).image();
    }
    return {};
}

QPixmap LoginItemDelegate::actionIconForStartupMode(int startupMode, int style)
{
    const IconsManager& icons = IconsManager::sharedInstance();
    // Hidden and disabled modes have their own glyphs; any other mode value gets the shown glyph.
    switch (startupMode) {
    case ItemStartupModeHidden:
        return icons.itemHiddenIcon().styled(style).image();
    case ItemStartupModeDisabled:
        return icons.itemDisabledIcon().styled(style).image();
    default:
        return icons.itemShownIcon().styled(style).image();
    }
}

LoginItemDelegate::BadgeColors LoginItemDelegate::badgeColors(const BadgeSettings& badge, bool isVerdict, const QPalette& palette)
{
    using namespace ThemeColors;
    // A verdict's border keeps its hue, the one thing that tells allowed
    // from prevented; no text lies on it.
    return { chosenOr(badge.text, palette.color(QPalette::Text)),
             isVerdict ? colorFromRgba(badge.border) : chosenOr(badge.border, faintText(palette, 0.35)),
             isVerdict ? chosenOrTinted(badge.background, palette) : chosenOr(badge.background, faintText(palette, 0.06)) };
}

void LoginItemDelegate::paintBadges(QPainter& painter, const QRectF& strip, const ItemRowContent& content, const QPalette& palette) const
{
    const QList<ItemRowContent::Condition>& conditions = content.conditions;
    // With no conditions or a strip with no width, nothing is drawn and the painter's font is left
    // as it is.
    if (conditions.isEmpty() || strip.width() <= 0)
        return;
    const UserDefaults& settings = userDefaults();
    const double padding = settings.startupConditionsListViewItemTextPadding();
    const QFont font = badgeFont(painter.font());
    const QFontMetricsF metrics(font);
    QList<double> widths;
    for (const ItemRowContent::Condition& condition : conditions)
        widths.append(ConditionBadgeLayout::measuredWidth(metrics.horizontalAdvance(singleLine(condition.name)), padding));
    // frames is indexed like conditions below, so fit must return one frame per measured width.
    const QList<ConditionBadgeLayout::Frame> frames = ConditionBadgeLayout::fit(
        widths, { strip.width(), settings.startupConditionsListViewItemSpacing(), settings.startupConditionsListViewMinItemWidth(),
                  settings.startupConditionsListViewMinWidthThreshold() });

    // The badge font stays on the painter for the rest of the caller's save block.
    painter.setFont(font);
    for (qsizetype index = 0; index < conditions.size(); ++index) {
        const ConditionBadgeLayout::Frame& frame = frames[index];
        if (frame.isHidden())
            continue;
        const std::optional<bool>& allowed = conditions[index].allowed;
        // No verdict picks the normal colours, true the allow ones and false the prevent ones;
        // e.g. allowed = false gives m_preventBadge with isVerdict true.
        const BadgeColors colors = badgeColors(!allowed ? m_normalBadge : *allowed ? m_allowBadge : m_preventBadge, allowed.has_value(), palette);
        const QRectF badge(strip.left() + frame.x, strip.top(), frame.width, strip.height());
        LanternwickStyleKit::drawStartupConditionWithFrame(painter, badge, colors.background, colors.border);
        // The text is inset by the padding on both sides; the elide width is clamped at 0, so a
        // badge narrower than twice the padding gets an empty text instead of a negative width.
        const QRectF text = badge.adjusted(padding, 0, -padding, 0);
        painter.setPen(colors.text);
        painter.drawText(text, Qt::AlignCenter,
                         metrics.elidedText(singleLine(conditions[index].name), Qt::ElideRight, std::max(text.width(), 0.0)));
    }
}

void LoginItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const DBLoginItem* item = m_itemSource(index);
    // Without an item the stock delegate paints the row from the model's data.
    if (!item) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // What is painted here is what screen readers hear (the list model's accessible text).
    const ItemRowContent content = ItemRowContent::ofItem(*item, m_states, index.row());
    const ItemRowAppearance::State& state = content.state;
    const ItemCellGeometry::Frames frames = framesForContent(option, content);

    // The save/clip pair keeps the opacity, pen and font changes below inside this row.
    painter->save();
    painter->setClipRect(option.rect);
    paintRowBackground(*painter, option, state);

    // The strip is drawn only for the allowed and prevented kinds, at an opacity equal to the
    // progress, e.g. 0.5 halfway through the slide.
    if (m_stripProgress > 0) {
        const ItemRowAppearance::Strip strip = ItemRowAppearance::strip(state);
        if (strip == ItemRowAppearance::Strip::Allowed || strip == ItemRowAppearance::Strip::Prevented) {
            painter->setOpacity(m_stripProgress);
            painter->fillRect(frames.strip, strip == ItemRowAppearance::Strip::Allowed ? executingColor(option.palette) : m_stripPreventedColor);
        }
    }

    // File rows and the other kinds use different disabled alphas from the settings; the opacity
    // set here replaces the strip's.
    const double disabledAlpha = state.isFileItem ? m_fileDisabledAlpha : m_utilityDisabledAlpha;
    const double alpha = ItemRowAppearance::contentAlpha(state, disabledAlpha);
    painter->setOpacity(alpha);
    painter->drawPixmap(frames.icon.toRect(), iconForItem(*item, glyphStyle(option)));

    paintName(*painter, option, frames.name, content.name);
    // Only file rows get a detail line, as rowFrames measures the detail for file rows only.
    if (state.isFileItem)
        paintDetail(*painter, option, frames.detail, content.detail,
                    ItemRowAppearance::detailAlpha(state, disabledAlpha, userDefaults().itemsListsSize()));

    // paintBadges derives its font from the painter's, so this resets it to the option's font
    // whatever the name and detail left.
    painter->setFont(option.font);
    paintBadges(*painter, frames.badges, content, option.palette);
    // Uses the same flag as actionButtonRect, so a hidden button is neither drawn nor hit.
    if (!m_actionButtonHidden)
        paintActionButton(*painter, frames.actionButton, actionIconForStartupMode(content.startupMode, glyphStyle(option)));
    painter->restore();
}
