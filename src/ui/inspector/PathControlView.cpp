/*
 * Shows a file path as a breadcrumb: one flat button per component with separators between them, a
 * hidden ellipsis label in front and stretch after. setPath rebuilds the buttons only when the
 * path changes, storing each button's cumulative path in a dynamic property. elide runs after
 * every rebuild and resize; it hides leading components with their separators until the rest fit.
 * When even the last name alone does not fit, it shortens that name from the left. An event filter
 * catches double clicks on the component buttons and emits the full path of the clicked component.
 */
#include "ui/inspector/PathControlView.h"

#include "ui/views/FlatButton.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace {

// The dynamic property on each button that holds the path up to and including its component.
const char* const kComponentPathProperty = "componentPath";

// A button reads '&' as a mnemonic: names are shown as they are.
void showComponentText(QToolButton& button, QString text)
{
    // For example, "a&b" is set as "a&&b", which the button shows as "a&b".
    button.setText(text.replace(u'&', QStringLiteral("&&")));
}

} // namespace

PathControlView::PathControlView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("itemPathView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The ellipsis comes first and the stretch last; each button and separator is inserted at
    // count() - 1, just before the stretch, so they appear in path order between the two.
    auto* ellipsis = new QLabel(QStringLiteral("…"), this);
    ellipsis->hide();
    m_ellipsis = ellipsis;
    m_layout->addWidget(m_ellipsis);
    m_layout->addStretch(1);
    // The path never widens the inspector: it elides instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString PathControlView::componentPath(const QToolButton* button)
{
    // A null button gives an empty path.
    return button ? button->property(kComponentPathProperty).toString() : QString();
}

void PathControlView::setPath(const QString& path)
{
    // Its buttons stay, with the names a screen reader has read.
    if (path == m_path)
        return;
    m_path = path;
    setAccessibleName(path);
    setToolTip(path);
    // The old buttons and separators are deleted, and both lists are emptied before the new ones
    // are built.
    qDeleteAll(m_buttons);
    qDeleteAll(m_separators);
    m_buttons.clear();
    m_separators.clear();
    if (path.isEmpty())
        return;
    const QString clean = QDir::cleanPath(path);
    // For example, "/usr//local/" is cleaned to "/usr/local" and split into "usr" and "local",
    // with the root "/" put in front.
    QStringList components = clean.split(u'/', Qt::SkipEmptyParts);
    components.prepend(QStringLiteral("/"));
    QString prefix;
    for (const QString& component : std::as_const(components)) {
        // The prefix grows to "/", then "/usr", then "/usr/local"; only the root skips the joining
        // slash, so no "//" appears.
        prefix = prefix.isEmpty() ? component : (prefix == QStringLiteral("/") ? prefix + component : prefix + u'/' + component);
        // Every button but the first is preceded by a separator. This leaves one separator fewer
        // than buttons, and separator i sits right after button i, which elide relies on.
        if (!m_buttons.isEmpty()) {
            auto* separator = new QLabel(QStringLiteral("›"), this);
            separator->setTextFormat(Qt::PlainText);
            m_layout->insertWidget(m_layout->count() - 1, separator);
            m_separators.append(separator);
        }
        auto* button = new FlatButton(this);
        button->setObjectName(QStringLiteral("pathComponentButton"));
        // Reached by Tab but not focused by a click.
        button->setFocusPolicy(Qt::TabFocus);
        showComponentText(*button, component);
        // The accessible name keeps the unescaped component text; elide reads it back as the full
        // name to show or shorten.
        button->setAccessibleName(component);
        button->setToolTip(prefix);
        button->setProperty(kComponentPathProperty, prefix);
        button->installEventFilter(this);
        m_layout->insertWidget(m_layout->count() - 1, button);
        m_buttons.append(button);
    }
    elide();
}

void PathControlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void PathControlView::elide()
{
    if (m_buttons.isEmpty()) {
        m_ellipsis->hide();
        return;
    }
    QToolButton& name = *m_buttons.last();
    // The last name is restored to its full text before measuring, since an earlier narrower width
    // may have shortened it.
    showComponentText(name, name.accessibleName());
    int needed = 0;
    for (const QToolButton* button : std::as_const(m_buttons))
        needed += button->sizeHint().width();
    for (const QWidget* separator : std::as_const(m_separators))
        needed += separator->sizeHint().width();
    // Button i goes with the separator after it; the last button always
    // stays. Once one is hidden, the ellipsis needs its room too.
    qsizetype hidden = 0;
    const int withEllipsis = width() - m_ellipsis->sizeHint().width();
    // Example: buttons of 30, 50, 60 and 200 with three separators of 10 need 370. At a width of
    // 300 with a 10-wide ellipsis, the first pass drops 40 (330 left), and the next compares
    // against 290 and drops 60 (270 left). It then stops with two hidden. The loop never hides the
    // last button, so separator [hidden] always exists.
    while (hidden + 1 < m_buttons.size() && needed > (hidden == 0 ? width() : withEllipsis)) {
        needed -= m_buttons[hidden]->sizeHint().width() + m_separators[hidden]->sizeHint().width();
        ++hidden;
    }
    // A name too long for the whole width gives up its start too, behind
    // the one ellipsis that stands for everything left out.
    const bool nameFits = needed <= (hidden == 0 ? width() : withEllipsis);
    if (!nameFits) {
        // The padding is the button's width beyond its text. The name is shortened to the full
        // width minus that padding, and the ellipsis label is hidden in that case, since the
        // shortened text carries its own.
        const int padding = name.sizeHint().width() - name.fontMetrics().horizontalAdvance(name.accessibleName());
        showComponentText(name, name.fontMetrics().elidedText(name.accessibleName(), Qt::ElideLeft, std::max(0, width() - padding)));
    }
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        // Each separator is shown or hidden together with the button before it.
        m_buttons[index]->setVisible(index >= hidden);
        if (index < m_separators.size())
            m_separators[index]->setVisible(index >= hidden);
    }
    m_ellipsis->setVisible(hidden > 0 && nameFits);
}

bool PathControlView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* button = qobject_cast<QToolButton*>(watched); button && m_buttons.contains(button)) {
            Q_EMIT componentDoubleClicked(componentPath(button));
            return true;
        }
    return QWidget::eventFilter(watched, event);
}
