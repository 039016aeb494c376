/*
 * Holds the grid's rows for a QTreeView. Top-level rows sit in an owned vector and sub-rows are
 * owned by their group. Each row keeps its own sibling position and a pointer to the model, so an
 * index is made straight from the row. Insertions and removals renumber the rows that follow and
 * keep m_byData, the item-data lookup of top-level rows, in step, inside the begin/end
 * notifications Qt's views rely on. data, flags and setData open only the value cell of value rows
 * to editing, and colour rows by problem or by the filter's mark.
 */
#include "controls/CPropertyGridModel.h"

#include "controls/CPropertyGridProperty.h"

#include <QColor>
#include <algorithm>
#include <iterator>

CPropertyGridModel::CPropertyGridModel(QObject* parent) : QAbstractItemModel(parent) {}

CPropertyGridModel::~CPropertyGridModel() = default;

void CPropertyGridModel::SetHeaderTitles(const QString& name, const QString& value)
{
    m_nameTitle = name;
    m_valueTitle = value;
    Q_EMIT headerDataChanged(Qt::Horizontal, NameColumn, ValueColumn);
}

// Returns early on no rows: a count of 0 would give beginInsertRows a last row before its first.
void CPropertyGridModel::Insert(int position, std::vector<std::unique_ptr<CPropertyGridProperty>> rows)
{
    if (rows.empty())
        return;
    const int count = static_cast<int>(rows.size());
    // Example: three rows inserted at position 1 announce rows 1 to 3; the rows that were at 1 and
    // 2 become 4 and 5.
    beginInsertRows({}, position, position + count - 1);
    for (std::unique_ptr<CPropertyGridProperty>& row : rows) {
        // Attach and the lookup run before the move, while the rows are still reachable through
        // `rows`. Only top-level rows enter m_byData, so item data never finds a sub-row.
        Attach(row.get());
        m_byData[row->m_data].push_back(row.get());
    }
    m_rows.insert(m_rows.begin() + position, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    // Every row from `position` down has moved, so each gets its new position; the rows above keep
    // theirs.
    for (std::size_t later = static_cast<std::size_t>(position); later < m_rows.size(); ++later)
        m_rows[later]->m_row = static_cast<int>(later);
    endInsertRows();
}

// A reset rather than one insertion per place, so the view rebuilds once. The places must rise,
// each counted in the rows as they stand before the call. Example: rows A B C with places 0:[x],
// 2:[y z], 3:[w] give x A B y z C w.
void CPropertyGridModel::InsertScattered(std::vector<Placed> places)
{
    beginResetModel();
    std::vector<std::unique_ptr<CPropertyGridProperty>> rows;
    std::size_t next = 0;
    // Drains every place not yet taken whose position is at or before `position`, so the rows
    // meant to go before a row land just ahead of it, in the order of `places`.
    const auto placeBefore = [&](std::size_t position) {
        for (; next < places.size() && static_cast<std::size_t>(places[next].first) <= position; ++next) {
            for (std::unique_ptr<CPropertyGridProperty>& row : places[next].second) {
                Attach(row.get());
                m_byData[row->m_data].push_back(row.get());
                rows.push_back(std::move(row));
            }
        }
    };
    for (std::size_t position = 0; position < m_rows.size(); ++position) {
        placeBefore(position);
        rows.push_back(std::move(m_rows[position]));
    }
    // Places that name the count are taken after the last row, at the bottom.
    placeBefore(m_rows.size());
    m_rows = std::move(rows);
    // Any position can have changed, so every top-level row is renumbered.
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row]->m_row = static_cast<int>(row);
    endResetModel();
}

// Recursive: the row and every row under it learn their model, which IndexOf checks and which
// SetValue and SetProblem notify.
void CPropertyGridModel::Attach(CPropertyGridProperty* row)
{
    row->m_model = this;
    for (const auto& item : row->m_subItems)
        Attach(item.get());
}

void CPropertyGridModel::Remove(CPropertyGridProperty* row)
{
    Q_ASSERT(row && row->m_model == this && !row->m_parent);
    // Read before the erase below, which frees the row together with its sub-rows.
    const int position = row->m_row;
    beginRemoveRows({}, position, position);
    const auto found = m_byData.find(row->m_data);
    // The row must be in its item data's list. An emptied list is dropped with its key, so
    // FindByData never meets an empty list.
    std::vector<CPropertyGridProperty*>& carriers = found->second;
    carriers.erase(std::find(carriers.begin(), carriers.end(), row));
    if (carriers.empty())
        m_byData.erase(found);
    m_rows.erase(m_rows.begin() + position);
    for (std::size_t later = static_cast<std::size_t>(position); later < m_rows.size(); ++later)
        m_rows[later]->m_row = static_cast<int>(later);
    endRemoveRows();
}

void CPropertyGridModel::Clear()
{
    // The reset tells the views every index is gone; clearing the vector frees every row with its
    // sub-rows.
    beginResetModel();
    m_byData.clear();
    m_rows.clear();
    endResetModel();
}

void CPropertyGridModel::RemoveAll(const std::vector<CPropertyGridProperty*>& rows)
{
    if (rows.empty())
        return;
    // Marks each row by its stored position, so every row given must be a top-level row of this
    // model.
    std::vector<bool> removed(m_rows.size(), false);
    for (const CPropertyGridProperty* row : rows) {
        Q_ASSERT(row && row->m_model == this && !row->m_parent);
        removed[static_cast<std::size_t>(row->m_row)] = true;
    }
    // Scattered rows go in one reset rather than one move of the rest per row.
    beginResetModel();
    std::vector<std::unique_ptr<CPropertyGridProperty>> kept;
    kept.reserve(m_rows.size() - rows.size());
    // The lookup is rebuilt from the kept rows top down, so afterwards each item data's list is in
    // grid order.
    m_byData.clear();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (removed[index])
            continue;
        m_rows[index]->m_row = static_cast<int>(kept.size());
        m_byData[m_rows[index]->m_data].push_back(m_rows[index].get());
        kept.push_back(std::move(m_rows[index]));
    }
    // The old vector now holds only the removed rows; replacing it destroys them.
    m_rows = std::move(kept);
    endResetModel();
}

CPropertyGridProperty* CPropertyGridModel::FindByData(qint64 itemData) const
{
    const auto found = m_byData.find(itemData);
    // Lists are never empty, so front() is always a row.
    return found == m_byData.end() ? nullptr : found->second.front();
}

CPropertyGridProperty* CPropertyGridModel::PropertyAt(const QModelIndex& index)
{
    // Every index this model creates carries its row as the internal pointer; the invalid index
    // has none and gives null.
    return static_cast<CPropertyGridProperty*>(index.internalPointer());
}

QModelIndex CPropertyGridModel::IndexOf(const CPropertyGridProperty* row, int column) const
{
    // Null, or a row of another model, gives the invalid index. For a top-level row's null parent
    // this is the root.
    if (!row || row->m_model != this)
        return {};
    // m_row is the position among siblings, so one call serves top-level rows and sub-rows alike.
    return createIndex(row->m_row, column, const_cast<CPropertyGridProperty*>(row));
}

void CPropertyGridModel::ValueChanged(CPropertyGridProperty* row)
{
    // Both columns: a problem colours the whole row.
    Q_EMIT dataChanged(IndexOf(row, NameColumn), IndexOf(row, ValueColumn));
}

QModelIndex CPropertyGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row < Count() ? createIndex(row, column, At(row)) : QModelIndex();
    const CPropertyGridProperty* group = PropertyAt(parent);
    // Only the name-column index of a group has children, as Qt trees expect. Any other parent, or
    // a row past the sub-row count, yields the invalid index.
    if (parent.column() != NameColumn || row >= group->GetSubItemsCount())
        return {};
    return createIndex(row, column, group->GetSubItem(row));
}

QModelIndex CPropertyGridModel::parent(const QModelIndex& child) const
{
    // A top-level row has a null m_parent, so its parent is the invalid root index.
    const CPropertyGridProperty* row = PropertyAt(child);
    return row ? IndexOf(row->m_parent) : QModelIndex();
}

int CPropertyGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return Count();
    return parent.column() == NameColumn ? PropertyAt(parent)->GetSubItemsCount() : 0;
}

int CPropertyGridModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool CPropertyGridModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

bool CPropertyGridModel::Holds(const CPropertyGridProperty& row, const QString& text)
{
    // Recursive: a group holds the text when its caption or any row beneath it does.
    if (row.m_name.contains(text, Qt::CaseInsensitive) || row.m_value.contains(text, Qt::CaseInsensitive))
        return true;
    return std::any_of(row.m_subItems.begin(), row.m_subItems.end(),
                       [&text](const auto& item) { return Holds(*item, text); });
}

bool CPropertyGridModel::HasProblem(const CPropertyGridProperty& row)
{
    // Recursive like Holds: a group counts when any row under it carries a problem.
    return !row.m_problem.isEmpty() || std::any_of(row.m_subItems.begin(), row.m_subItems.end(),
                                                   [](const auto& item) { return HasProblem(*item); });
}

QVariant CPropertyGridModel::data(const QModelIndex& index, int role) const
{
    const CPropertyGridProperty* row = PropertyAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return row->m_name;
        // A group shows no value, only its caption.
        return row->m_group ? QVariant() : QVariant(row->m_value);
    case Qt::EditRole:
        // Only a value row's value cell gives text to an editor.
        return index.column() == ValueColumn && !row->m_group ? QVariant(row->m_value) : QVariant();
    case Qt::ToolTipRole:
        return row->m_problem.isEmpty() ? QVariant() : QVariant(row->m_problem);
    case Qt::BackgroundRole:
        // A problem outranks the filter mark. The ground is returned for each column, so the whole
        // row is coloured.
        if (!row->m_problem.isEmpty())
            return QColor(255, 205, 205);
        // The mark colours value rows only, never group captions, and only while the mark text is
        // not empty.
        if (!m_mark.isEmpty() && !row->m_group &&
            (row->m_name.contains(m_mark, Qt::CaseInsensitive) ||
             row->m_value.contains(m_mark, Qt::CaseInsensitive)))
            return QColor(255, 236, 140);
        return {};
    default:
        return {};
    }
}

bool CPropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CPropertyGridProperty* row = PropertyAt(index);
    // Refuses everything but an edit of a value row's value cell. Returns true even for unchanged
    // text, in which case SetValue emits nothing.
    if (!row || row->m_group || index.column() != ValueColumn || role != Qt::EditRole)
        return false;
    row->SetValue(value.toString());
    return true;
}

Qt::ItemFlags CPropertyGridModel::flags(const QModelIndex& index) const
{
    const CPropertyGridProperty* row = PropertyAt(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!row->m_group && index.column() == ValueColumn)
        flags |= Qt::ItemIsEditable;
    // Lets the view skip asking for children of rows without sub-rows.
    if (row->m_subItems.empty())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant CPropertyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section other than the name column gets the value title.
    return section == NameColumn ? m_nameTitle : m_valueTitle;
}
