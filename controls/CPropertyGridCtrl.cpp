/*
 * Puts a tree view and its model of property rows into one widget, with an optional description
 * area below that follows the current row. Rows are added, inserted and removed through the model,
 * after which the groups among them are expanded. Filtering hides top-level rows in the view
 * rather than removing them, and stepping, reading the selection and selecting all pass over
 * hidden rows. A GridPlace records the current row, selection and scroll position by each row's
 * data so they can be restored after the rows are rebuilt; a selected or current sub-row stands
 * for its group.
 */
#include "controls/CPropertyGridCtrl.h"

#include "controls/CPropertyGridModel.h"
#include "controls/CPropertyGridProperty.h"
#include "controls/CPropertyGridView.h"
#include "controls/RowStep.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

CPropertyGridCtrl::CPropertyGridCtrl(QWidget* parent) : QWidget(parent)
{
    m_model = new CPropertyGridModel(this);
    m_view = new CPropertyGridView(this);
    // The selection model connected below is the one setModel gives the view, so the model must be
    // set first.
    m_view->setModel(m_model);

    m_description = new QFrame(this);
    m_description->setObjectName(QStringLiteral("propertyDescriptionArea"));
    m_description->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_descriptionName = new QLabel(m_description);
    m_descriptionName->setObjectName(QStringLiteral("propertyDescriptionName"));
    QFont bold = m_descriptionName->font();
    bold.setBold(true);
    m_descriptionName->setFont(bold);
    m_descriptionText = new QLabel(m_description);
    m_descriptionText->setObjectName(QStringLiteral("propertyDescription"));
    m_descriptionText->setWordWrap(true);
    m_descriptionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* descriptionLayout = new QVBoxLayout(m_description);
    descriptionLayout->setContentsMargins(4, 2, 4, 2);
    descriptionLayout->setSpacing(0);
    descriptionLayout->addWidget(m_descriptionName);
    descriptionLayout->addWidget(m_descriptionText, 1);
    // Hidden until EnableDescriptionArea shows it.
    m_description->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_description);

    // The grid takes the focus, and its place in the tab order, through its rows.
    setFocusProxy(m_view);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CPropertyGridCtrl::ShowDescription);
    // Any change of data refreshes the area, so an edit of the current row's name or description
    // shows at once.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CPropertyGridCtrl::ShowDescription);
    // A reset of the rows lets go of the current row without a word: the area would go on
    // describing a row that is gone.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CPropertyGridCtrl::ShowDescription);
    connect(m_view, &CPropertyGridView::EditClosed, this, &CPropertyGridCtrl::EditClosed);
}

CPropertyGridCtrl::~CPropertyGridCtrl() = default;

void CPropertyGridCtrl::EnableHeaderCtrl(bool enable, const QString& nameTitle, const QString& valueTitle)
{
    m_model->SetHeaderTitles(nameTitle, valueTitle);
    m_view->setHeaderHidden(!enable);
}

void CPropertyGridCtrl::EnableDescriptionArea(bool enable, int rows)
{
    const QMargins margins = m_description->layout()->contentsMargins();
    // Fits that many lines plus margins and frame on both sides; rows below 1 count as 1. With 3
    // rows, a 16-pixel line spacing, margins of 2 and 2 and a 1-pixel frame: 48 + 4 + 2 = 54
    // pixels.
    m_description->setFixedHeight(std::max(rows, 1) * m_descriptionText->fontMetrics().lineSpacing() +
                                  margins.top() + margins.bottom() + 2 * m_description->frameWidth());
    m_description->setVisible(enable);
}

void CPropertyGridCtrl::SetNameColumnShare(int divisor)
{
    m_view->SetNameColumnShare(divisor);
}

int CPropertyGridCtrl::GetPropertyCount() const
{
    return m_model->Count();
}

CPropertyGridProperty* CPropertyGridCtrl::GetProperty(int index) const
{
    return m_model->At(index);
}

CPropertyGridProperty* CPropertyGridCtrl::AddProperty(std::unique_ptr<CPropertyGridProperty> property)
{
    // Taken before the move, since afterwards the vector and then the model hold the row.
    CPropertyGridProperty* added = property.get();
    std::vector<std::unique_ptr<CPropertyGridProperty>> rows;
    rows.push_back(std::move(property));
    AddProperties(std::move(rows));
    return added;
}

void CPropertyGridCtrl::AddProperties(std::vector<std::unique_ptr<CPropertyGridProperty>> properties)
{
    InsertProperties(m_model->Count(), std::move(properties));
}

void CPropertyGridCtrl::InsertProperties(int index,
                                         std::vector<std::unique_ptr<CPropertyGridProperty>> properties)
{
    const int count = static_cast<int>(properties.size());
    m_model->Insert(index, std::move(properties));
    // With an empty vector last is index - 1 and no row is visited.
    ExpandGroups(index, index + count - 1);
}

void CPropertyGridCtrl::InsertScattered(
    std::vector<std::pair<int, std::vector<std::unique_ptr<CPropertyGridProperty>>>> places)
{
    // A single place goes through the ordinary insertion, which leaves the view's state to the
    // view.
    if (places.size() == 1) {
        InsertProperties(places.front().first, std::move(places.front().second));
        return;
    }
    if (places.empty())
        return;
    // One insertion per place would have the view move every index it keeps (a hidden row
    // is one) each time, and walk its table of them, which never shrinks: with a filter over
    // thousands of rows, minutes. One reset instead, after which the view's state is put back.
    const CPropertyGridProperty* current = GetCurSel();
    std::unordered_set<const CPropertyGridProperty*> hidden;
    std::unordered_set<const CPropertyGridProperty*> selected;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        selected.insert(CPropertyGridModel::PropertyAt(index));
    for (int row = 0; row < m_model->Count(); ++row) {
        if (m_view->isRowHidden(row, {}))
            hidden.insert(m_model->At(row));
    }
    // Taken before the reset moves the scroll bar.
    const int scrolled = m_view->verticalScrollBar()->value();
    m_model->InsertScattered(std::move(places));
    QItemSelection selection;
    for (int row = 0; row < m_model->Count(); ++row) {
        const CPropertyGridProperty* property = m_model->At(row);
        if (hidden.count(property) > 0)
            m_view->setRowHidden(row, {}, true);
        // Every group is expanded again, not just the inserted ones, since the reset collapses
        // them all.
        if (property->IsGroup())
            m_view->expand(m_model->index(row, CPropertyGridModel::NameColumn));
        if (selected.count(property) > 0)
            selection.select(m_model->index(row, CPropertyGridModel::NameColumn),
                             m_model->index(row, CPropertyGridModel::ValueColumn));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without touching the selection just put back.
    if (current)
        m_view->selectionModel()->setCurrentIndex(m_model->IndexOf(current), QItemSelectionModel::NoUpdate);
    m_view->verticalScrollBar()->setValue(scrolled);
}

void CPropertyGridCtrl::ExpandGroups(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (m_model->At(row)->IsGroup())
            m_view->expand(m_model->index(row, CPropertyGridModel::NameColumn));
    }
}

void CPropertyGridCtrl::RemoveAll()
{
    m_model->Clear();
}

void CPropertyGridCtrl::DeleteProperties(const std::vector<CPropertyGridProperty*>& properties)
{
    const CPropertyGridProperty* current = GetCurSel();
    const CPropertyGridProperty* currentRow = CurrentTopLevelRow();
    // The first row left after the first one removed becomes current (the last row left when
    // none is), so the keyboard goes on from there.
    std::vector<bool> removed(static_cast<std::size_t>(m_model->Count()), false);
    for (const CPropertyGridProperty* property : properties)
        removed[static_cast<std::size_t>(m_model->IndexOf(property).row())] = true;
    const auto firstRemoved = std::find(removed.begin(), removed.end(), true);
    const auto nextKept = std::find(firstRemoved, removed.end(), false);
    const auto lastKept = std::find(removed.rbegin(), removed.rend(), false);
    CPropertyGridProperty* next = nullptr;
    if (nextKept != removed.end())
        next = m_model->At(static_cast<int>(nextKept - removed.begin()));
    else if (lastKept != removed.rend())
        next = m_model->At(static_cast<int>(removed.rend() - lastKept - 1));
    // Compared by top-level row, so a current sub-row goes when its group goes.
    const bool currentGoes = std::find(properties.begin(), properties.end(), currentRow) != properties.end();
    m_model->RemoveAll(properties);
    ExpandGroups(0, m_model->Count() - 1);
    // With no current row the next one becomes current; with every row removed next is null and
    // the current index is cleared.
    if (currentGoes || !current)
        SetCurSel(next);
    else
        SetCurSel(const_cast<CPropertyGridProperty*>(current));
}

const CPropertyGridProperty* CPropertyGridCtrl::CurrentTopLevelRow() const
{
    const CPropertyGridProperty* current = GetCurSel();
    // A sub-row is reported as its group.
    return current && current->GetParent() ? current->GetParent() : current;
}

void CPropertyGridCtrl::EnableMultiSelect()
{
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

std::vector<CPropertyGridProperty*> CPropertyGridCtrl::GetSelectedRows() const
{
    std::vector<bool> selected(static_cast<std::size_t>(m_model->Count()), false);
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
        const QModelIndex parent = range.parent();
        // A range under a group marks the group's own row: a selected sub-row counts as its group
        // selected.
        if (parent.isValid()) {
            selected[static_cast<std::size_t>(parent.row())] = true;
            continue;
        }
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected[static_cast<std::size_t>(row)] = true;
    }
    // A row a filter hides is never taken for selected.
    std::vector<CPropertyGridProperty*> rows;
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (selected[row] && !m_view->isRowHidden(static_cast<int>(row), {}))
            rows.push_back(m_model->At(static_cast<int>(row)));
    }
    return rows;
}

void CPropertyGridCtrl::SelectAllRows()
{
    // The top-level rows shown, a range for each run of them: a group stands for its rows.
    QItemSelection all;
    const int count = m_model->Count();
    // For six rows with 2 and 3 hidden this selects two ranges, rows 0 to 1 and 4 to 5, across
    // both columns.
    for (int first = 0; first < count;) {
        if (m_view->isRowHidden(first, {})) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < count && !m_view->isRowHidden(last + 1, {}))
            ++last;
        all.select(m_model->index(first, CPropertyGridModel::NameColumn),
                   m_model->index(last, CPropertyGridModel::ValueColumn));
        first = last + 1;
    }
    m_view->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

int CPropertyGridCtrl::Filter(const QString& text, bool problemsOnly)
{
    m_model->SetMark(text);
    int shown = 0;
    for (int row = 0; row < m_model->Count(); ++row) {
        const CPropertyGridProperty& property = *m_model->At(row);
        // A row hides when a non-empty text is not held in it, or when only problems are wanted
        // and it has none; an empty text with problemsOnly false shows every row.
        const bool hide = (!text.isEmpty() && !CPropertyGridModel::Holds(property, text)) ||
                          (problemsOnly && !CPropertyGridModel::HasProblem(property));
        if (m_view->isRowHidden(row, {}) != hide)
            m_view->setRowHidden(row, {}, hide);
        shown += hide ? 0 : 1;
    }
    const CPropertyGridProperty* current = GetCurSel();
    const CPropertyGridProperty* currentRow = CurrentTopLevelRow();
    // A current row still shown is scrolled into view; otherwise the current moves on with
    // StepFilter forward from its position.
    if (currentRow && !m_view->isRowHidden(m_model->IndexOf(currentRow).row(), {}))
        m_view->scrollTo(m_model->IndexOf(current));
    else
        StepFilter(true);
    // Repainted so rows whose hidden state did not change still draw the new mark.
    m_view->viewport()->update();
    return shown;
}

bool CPropertyGridCtrl::StepFilter(bool forward)
{
    const int count = m_model->Count();
    if (count == 0)
        return false;
    const CPropertyGridProperty* currentRow = CurrentTopLevelRow();
    // Without a current row the search starts just outside the rows: before the first going
    // forward, after the last going back.
    const int from = currentRow ? m_model->IndexOf(currentRow).row() : (forward ? -1 : count);
    const int row = NextShownRow(from, count, forward,
                                 [this](int candidate) { return !m_view->isRowHidden(candidate, {}); });
    // A negative row means no shown row; the current row is left as it is.
    if (row < 0)
        return false;
    SetCurSel(m_model->At(row));
    return true;
}

void CPropertyGridCtrl::DeleteProperty(CPropertyGridProperty* property)
{
    // A removed selection is not handed on to the next row: a second delete must not take it.
    const CPropertyGridProperty* selected = GetCurSel();
    // The current row is cleared when it is the property or one of its sub-rows.
    if (selected && (selected == property || selected->GetParent() == property))
        SetCurSel(nullptr);
    m_model->Remove(property);
}

CPropertyGridProperty* CPropertyGridCtrl::FindItemByData(qint64 itemData) const
{
    return m_model->FindByData(itemData);
}

GridPlace CPropertyGridCtrl::Place() const
{
    GridPlace place;
    const QModelIndex current = m_view->currentIndex();
    if (const CPropertyGridProperty* row = CurrentTopLevelRow()) {
        place.hasCurrent = true;
        place.currentData = row->GetData();
        place.currentRow = m_model->IndexOf(row).row();
        place.currentSubRow = current.parent().isValid() ? current.row() : -1;
        place.currentColumn = current.column();
    }
    for (const CPropertyGridProperty* row : GetSelectedRows())
        place.selected.push_back(row->GetData());
    place.scrolled = m_view->verticalScrollBar()->value();
    return place;
}

void CPropertyGridCtrl::ReturnTo(const GridPlace& place)
{
    const int count = m_model->Count();
    if (place.hasCurrent && count > 0) {
        CPropertyGridProperty* row = FindItemByData(place.currentData);
        // A row whose data is no longer found falls back to the same position, clamped to the last
        // row: with 5 rows left, a current row of 7 takes row 4.
        if (!row)
            row = m_model->At(std::min(place.currentRow, count - 1));
        QModelIndex current = m_model->IndexOf(row, place.currentColumn);
        // The sub-row is restored only while the row still has that many; otherwise the row itself
        // becomes current.
        if (place.currentSubRow >= 0 && place.currentSubRow < row->GetSubItemsCount())
            current = m_model->IndexOf(row->GetSubItem(place.currentSubRow), place.currentColumn);
        // NoUpdate leaves the selection to be set on its own below.
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    QItemSelection selection;
    for (const qint64 itemData : place.selected) {
        // Selected rows no longer found are dropped.
        if (const CPropertyGridProperty* row = FindItemByData(itemData))
            selection.select(m_model->IndexOf(row, CPropertyGridModel::NameColumn),
                             m_model->IndexOf(row, CPropertyGridModel::ValueColumn));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The scroll position is set last, after the current index and selection have changed.
    m_view->verticalScrollBar()->setValue(place.scrolled);
}

CPropertyGridProperty* CPropertyGridCtrl::GetCurSel() const
{
    return CPropertyGridModel::PropertyAt(m_view->currentIndex());
}

void CPropertyGridCtrl::SetCurSel(CPropertyGridProperty* property)
{
    const QModelIndex index = m_model->IndexOf(property);
    m_view->setCurrentIndex(index);
    // An invalid index, such as a null property gives, is set as current but not scrolled to.
    if (index.isValid())
        m_view->scrollTo(index);
}

bool CPropertyGridCtrl::EditItem(CPropertyGridProperty* property)
{
    const QModelIndex value = m_model->IndexOf(property, CPropertyGridModel::ValueColumn);
    // Groups have no value to edit.
    if (!value.isValid() || property->IsGroup())
        return false;
    m_view->setCurrentIndex(value);
    m_view->edit(value);
    // Reports whether an editor actually opened, since edit may not open one.
    return m_view->IsEditing();
}

void CPropertyGridCtrl::ShowDescription()
{
    // With no current row both labels are emptied.
    const CPropertyGridProperty* row = GetCurSel();
    m_descriptionName->setText(row ? row->GetName() : QString());
    m_descriptionText->setText(row ? row->GetDescription() : QString());
}
