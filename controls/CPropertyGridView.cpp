/*
 * Draws and edits the grid's rows as a tree view over CPropertyGridModel. Each row is one line
 * high, the name column is a share of the viewport width, and group rows are painted as full-width
 * bold bands. Any edit goes to the row's value cell. While an editor is open, an application-wide
 * event filter sees Enter and Escape first and commits or reverts before closing the editor; Tab
 * from an editor moves focus out of the grid. A highlight frame marks the viewport while the view
 * has focus.
 */
#include "controls/CPropertyGridView.h"

#include "controls/CPropertyGridDelegate.h"
#include "controls/CPropertyGridModel.h"
#include "controls/CPropertyGridProperty.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace {

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CPropertyGridView::CPropertyGridView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("propertyTree"));
    // Every row is one line high; the view then lays out tens of thousands of rows at once.
    setUniformRowHeights(true);
    setAnimated(false);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit; edit() turns away keys held with Ctrl, Alt or Meta.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab moves on to the next control of the page, not to the next cell.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // The delegate is a child of the view and is deleted with it.
    setItemDelegate(new CPropertyGridDelegate(this));
    // The value column takes whatever width the name column leaves.
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
}

CPropertyGridView::~CPropertyGridView()
{
    // Takes the application-wide filter off if the view goes away while an edit is open.
    WatchEditKeys(false);
}

void CPropertyGridView::SetNameColumnShare(int divisor)
{
    // A divisor below 1 is raised to 1, so the division is never by zero. Example: divisor 3 on a
    // 600-pixel viewport gives a 200-pixel name column.
    m_nameDivisor = std::max(divisor, 1);
    ApplyNameColumnShare();
}

void CPropertyGridView::ApplyNameColumnShare()
{
    header()->resizeSection(CPropertyGridModel::NameColumn, viewport()->width() / m_nameDivisor);
}

bool CPropertyGridView::viewportEvent(QEvent* event)
{
    // Each resize of the viewport applies the share again, so the name column keeps its
    // proportion.
    if (event->type() == QEvent::Resize)
        ApplyNameColumnShare();
    return QTreeView::viewportEvent(event);
}

void CPropertyGridView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // Once the tree is painted, a 2-pixel frame in the highlight colour is drawn just inside the
    // viewport's edge, but only while the view is focused.
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void CPropertyGridView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // Repaints so the focus frame appears; focusOutEvent repaints to erase it.
    viewport()->update();
}

void CPropertyGridView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

bool CPropertyGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A key with Ctrl or Alt is a command (Ctrl+Space toggles the row's selection), never
    // typing that starts an edit.
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() &
         (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // A trigger on the name cell edits the value cell of the same row.
    const QModelIndex value =
        index.isValid() ? index.siblingAtColumn(CPropertyGridModel::ValueColumn) : index;
    if (!QTreeView::edit(value, trigger, event))
        return false;
    // The base edit can succeed without opening an editor, so keys are watched only once the view
    // is in its editing state.
    if (state() == EditingState)
        WatchEditKeys(true);
    return true;
}

void CPropertyGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab or Backtab from an editor: the base is told NoHint, so it opens no editor in the next
    // cell, and focus then goes to the next or previous control.
    const bool tabbed =
        hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTreeView::closeEditor(editor, tabbed ? QAbstractItemDelegate::NoHint : hint);
    // The filter stays on while an editor is still open.
    if (state() != EditingState)
        WatchEditKeys(false);
    // Emitted for a commit and a revert alike.
    Q_EMIT EditClosed();
    if (tabbed)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void CPropertyGridView::WatchEditKeys(bool watch)
{
    // The flag keeps installs and removals paired, one of each.
    if (watch == m_watchingEditKeys)
        return;
    // Installed when an edit opens, so it sees the keys before any filter installed
    // earlier, the page's among them.
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_watchingEditKeys = watch;
}

QWidget* CPropertyGridView::EditorOf(QObject* watched) const
{
    if (state() != EditingState || !watched->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(watched);
    // An open drop-down list is a window of its own: its keys are its own business.
    if (!viewport()->isAncestorOf(widget))
        return nullptr;
    // Climbs from the widget that got the key to the viewport's direct child, which is the editor
    // itself.
    while (widget->parentWidget() != viewport())
        widget = widget->parentWidget();
    return widget;
}

bool CPropertyGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_watchingEditKeys &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = IsEnter(key->key());
        if (enter || key->key() == Qt::Key_Escape) {
            if (QWidget* editor = EditorOf(watched)) {
                if (event->type() == QEvent::ShortcutOverride) {
                    // No shortcut of the window acts on these keys while an edit is open.
                    event->accept();
                    return true;
                }
                // Enter writes the editor's text to the model before closing; Escape closes
                // without writing. In both cases the key goes no further.
                if (enter)
                    commitData(editor);
                closeEditor(editor, enter ? QAbstractItemDelegate::SubmitModelCache
                                          : QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
    }
    // Keys outside an editor, and every other event, take their normal way.
    return QTreeView::eventFilter(watched, event);
}

void CPropertyGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const CPropertyGridProperty* row = CPropertyGridModel::PropertyAt(index);
    // Value rows are drawn as usual; a group is drawn across the whole viewport, ignoring the
    // column split.
    if (!row || !row->IsGroup()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const QRect band(0, option.rect.y(), viewport()->width(), option.rect.height());
    const QRect branches(0, band.y(), indentation(), band.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    // Uses the active colours only while the view has focus, so a selected group dims when focus
    // leaves.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;

    // save and restore keep the bold font and the pen from reaching the rows painted after this
    // one.
    painter->save();
    painter->fillRect(band, selected ? option.palette.color(group, QPalette::Highlight)
                                     : CPropertyGridDelegate::LineColor(option.palette));
    drawBranches(painter, branches, index);
    QFont caption = option.font;
    caption.setBold(true);
    painter->setFont(caption);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The caption starts just past the branch area and is elided to fit.
    const QRect text = band.adjusted(branches.width() + 2, 0, -4, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(caption).elidedText(row->GetName(), Qt::ElideRight, text.width()));
    painter->restore();
}

void CPropertyGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // The branch area gets the line colour before the base draws the expand sign, for value rows
    // as well as groups.
    painter->fillRect(rect, CPropertyGridDelegate::LineColor(palette()));
    QTreeView::drawBranches(painter, rect, index);
}
