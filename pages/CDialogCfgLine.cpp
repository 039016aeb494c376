/*
 * Builds the line page: four sections (extensions, SIP accounts, trunk items, trunk matches), each
 * a row of number boxes with Add and Delete buttons above a record grid. The buttons read ids from
 * the boxes and change only the grids; ShowCfg and ShowCopy refill all four grids, and UpdateCfg
 * writes all four back. After every fill and every ContentChanged, ShowProblems copies the three
 * record grids into a scratch store, checks it with CheckLines, marks each problem in its grid and
 * shows the count in a footer that stays under the form. F8 or a click on that footer goes to the
 * next problem after the row the user is on; Find filters one grid at a time.
 */
#include "pages/CDialogCfgLine.h"

#include "config/catalogue/CfgRecordTable.h"
#include "controls/CDialogUnits.h"
#include "controls/CDigitsValidator.h"
#include "controls/CPropertyGridProperty.h"
#include "controls/UserMessage.h"
#include "pages/CGridExten.h"
#include "pages/CGridSipAccount.h"
#include "pages/CGridTrunkItem.h"
#include "pages/CGridTrunkMatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Passed to CCfgDialog as the form's height in dialog units.
constexpr int kTemplateHeight = 780;
// The height of each grid, in dialog units.
constexpr int kGridHeight = 150;
// The widest a number box grows, in dialog units.
constexpr int kNumberEditWidth = 60;

QLineEdit* NewNumberEdit(const QString& objectName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    // Digits only, and never more than a signed 32-bit number holds: the number read is
    // always the one shown.
    edit->setValidator(new CDigitsValidator(std::numeric_limits<int>::max(), edit));
    return edit;
}

QPushButton* NewButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // Enter does not press page buttons, so none of them may pose as the main window's default.
    button->setAutoDefault(false);
    return button;
}

// A null `buddy` leaves the label without one, as the section headings are made.
QLabel* NewLabel(const QString& text, const QString& objectName, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    return label;
}

/// The number in a digits-only box; 0 when it is empty.
int NumberIn(const QLineEdit& edit)
{
    // The validator keeps the text to digits that fit in an int, so toInt either reads the number
    // shown or fails on empty text and gives 0.
    return edit.text().toInt();
}

/// `format` with `id` in place of its %d.
std::string WithId(const char* format, int id)
{
    std::string text = format;
    // Only the first %d is replaced: "ID = %d…" with 7 gives "ID = 7…".
    text.replace(text.find("%d"), 2, std::to_string(id));
    return text;
}

// As the extension form does: the box is emptied once its command has been done, and keeps
// what was typed when it was refused.
template <class Grid> void AddById(QWidget* page, Grid& grid, QLineEdit& edit, const char* duplicateFormat)
{
    // An empty box reads as id 0 and goes through the same duplicate check as any other id.
    const int id = NumberIn(edit);
    // A duplicate is refused with a message and the box keeps its text, so the user can change the
    // id and press Add again.
    if (grid.FindById(id)) {
        ShowMessage(page, WithId(duplicateFormat, id), "ID重复");
        return;
    }
    grid.AddNew(id);
    edit.clear();
}

/// Deletes the record whose id `edit` holds, once `confirm(id)` agrees.
void DelById(
    QWidget* page, CRecordGrid& grid, QLineEdit& edit, const char* missingFormat,
    const std::function<bool(int)>& confirm = [](int) { return true; })
{
    // The confirmation is asked only once a record with that id is found; a missing id gets the
    // message instead.
    const int id = NumberIn(edit);
    if (CPropertyGridProperty* group = grid.FindById(id)) {
        // A declined confirmation leaves both the record and the box as they were.
        if (!confirm(id))
            return;
        grid.DeleteProperty(group);
        edit.clear();
    } else {
        ShowMessage(page, WithId(missingFormat, id), "ID不存在");
    }
}

} // namespace

CDialogCfgLine::CDialogCfgLine(const CCfgData& cfg, QWidget* parent) : CCfgDialog(kTemplateHeight, parent)
{
    setObjectName(QStringLiteral("CDialogCfgLine"));
    const CDialogUnits units(font());

    m_editFirstExten = NewNumberEdit(QStringLiteral("editFirstExten"));
    m_editExtenCount = NewNumberEdit(QStringLiteral("editExtenCount"));
    auto* addExten = NewButton(QStringLiteral("添加"), QStringLiteral("btnAddExten"));
    auto* delExten = NewButton(QStringLiteral("删除"), QStringLiteral("btnDelExten"));
    m_gridExten = new CGridExten;
    m_editSipAccountId = NewNumberEdit(QStringLiteral("editSipAccountId"));
    auto* addSipAccount = NewButton(QStringLiteral("添加"), QStringLiteral("btnAddSipAccount"));
    auto* delSipAccount = NewButton(QStringLiteral("删除"), QStringLiteral("btnDelSipAccount"));
    m_gridSipAccount = new CGridSipAccount;
    m_editTrunkItemId = NewNumberEdit(QStringLiteral("editTrunkItemId"));
    auto* addTrunkItem = NewButton(QStringLiteral("添加"), QStringLiteral("btnAddTrunkItem"));
    auto* delTrunkItem = NewButton(QStringLiteral("删除"), QStringLiteral("btnDelTrunkItem"));
    m_gridTrunkItem = new CGridTrunkItem;
    m_editTrunkMatchId = NewNumberEdit(QStringLiteral("editTrunkMatchId"));
    auto* addTrunkMatch = NewButton(QStringLiteral("添加"), QStringLiteral("btnAddTrunkMatch"));
    auto* delTrunkMatch = NewButton(QStringLiteral("删除"), QStringLiteral("btnDelTrunkMatch"));
    m_gridTrunkMatch = new CGridTrunkMatch;

    // The sections stack inside the scrolling form, so the page scrolls when they are taller than
    // the frame.
    auto* layout = new QVBoxLayout(Form());
    layout->setContentsMargins(units.X(7), units.Y(7), units.X(7), units.Y(7));
    layout->setSpacing(units.Y(4));
    // One section: its heading at the left edge, its row of controls, its grid below them.
    const auto addSection = [&](const QString& heading, const QString& headingName,
                                const QList<QWidget*>& controls, QWidget* grid) {
        // The extra space goes only between sections, never above the first heading.
        if (!layout->isEmpty())
            layout->addSpacing(units.Y(6));
        layout->addWidget(NewLabel(heading, headingName));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(units.X(7), 0, 0, 0);
        row->setSpacing(units.X(4));
        for (QWidget* control : controls) {
            // The boxes hold numbers of at most ten digits: no need to take the whole row.
            if (qobject_cast<QLineEdit*>(control))
                control->setMaximumWidth(units.X(kNumberEditWidth));
            // Only the number boxes take stretch, up to their maximum width; labels and buttons
            // keep their natural size.
            row->addWidget(control, qobject_cast<QLineEdit*>(control) ? 1 : 0);
        }
        // The trailing stretch takes what the capped boxes leave, keeping the controls at the
        // left.
        row->addStretch(1);
        layout->addLayout(row);
        // The fixed height must be set before GrowsWithWindow, which takes the grid's present
        // height as its height at the window's least size.
        grid->setFixedHeight(units.Y(kGridHeight));
        layout->addWidget(grid);
        GrowsWithWindow(grid);
    };
    addSection(QStringLiteral("分机："), QStringLiteral("labelExtenHeading"),
               {NewLabel(QStringLiteral("起始分机："), QStringLiteral("labelFirstExten"), m_editFirstExten),
                m_editFirstExten,
                NewLabel(QStringLiteral("添加数量："), QStringLiteral("labelExtenCount"), m_editExtenCount),
                m_editExtenCount, addExten, delExten},
               m_gridExten);
    addSection(QStringLiteral("SIP账户："), QStringLiteral("labelSipAccountHeading"),
               {NewLabel(QStringLiteral("账户ID："), QStringLiteral("labelSipAccountId"), m_editSipAccountId),
                m_editSipAccountId, addSipAccount, delSipAccount},
               m_gridSipAccount);
    addSection(QStringLiteral("中继项："), QStringLiteral("labelTrunkItemHeading"),
               {NewLabel(QStringLiteral("中继项ID："), QStringLiteral("labelTrunkItemId"), m_editTrunkItemId),
                m_editTrunkItemId, addTrunkItem, delTrunkItem},
               m_gridTrunkItem);
    addSection(
        QStringLiteral("中继匹配："), QStringLiteral("labelTrunkMatchHeading"),
        {NewLabel(QStringLiteral("匹配项ID："), QStringLiteral("labelTrunkMatchId"), m_editTrunkMatchId),
         m_editTrunkMatchId, addTrunkMatch, delTrunkMatch},
        m_gridTrunkMatch);
    layout->addStretch(1);

    // Each section's boxes and buttons come before its grid, following the screen from top to
    // bottom.
    SetTabOrder({
        m_editFirstExten,
        m_editExtenCount,
        addExten,
        delExten,
        m_gridExten,
        m_editSipAccountId,
        addSipAccount,
        delSipAccount,
        m_gridSipAccount,
        m_editTrunkItemId,
        addTrunkItem,
        delTrunkItem,
        m_gridTrunkItem,
        m_editTrunkMatchId,
        addTrunkMatch,
        delTrunkMatch,
        m_gridTrunkMatch,
    });

    // Enter in a form's box adds what it names.
    for (const auto& [box, add] :
         {std::pair{m_editFirstExten, addExten}, std::pair{m_editExtenCount, addExten},
          std::pair{m_editSipAccountId, addSipAccount}, std::pair{m_editTrunkItemId, addTrunkItem},
          std::pair{m_editTrunkMatchId, addTrunkMatch}})
        SetEnterButton(box, add);

    connect(addExten, &QPushButton::clicked, this, &CDialogCfgLine::OnAddExten);
    connect(delExten, &QPushButton::clicked, this, &CDialogCfgLine::OnDelExten);
    connect(addSipAccount, &QPushButton::clicked, this, &CDialogCfgLine::OnAddSipAccount);
    connect(delSipAccount, &QPushButton::clicked, this, &CDialogCfgLine::OnDelSipAccount);
    connect(addTrunkItem, &QPushButton::clicked, this, &CDialogCfgLine::OnAddTrunkItem);
    connect(delTrunkItem, &QPushButton::clicked, this, &CDialogCfgLine::OnDelTrunkItem);
    connect(addTrunkMatch, &QPushButton::clicked, this, &CDialogCfgLine::OnAddTrunkMatch);
    connect(delTrunkMatch, &QPushButton::clicked, this, &CDialogCfgLine::OnDelTrunkMatch);

    // Each recorded step, undo or redo emits ContentChanged, so the marks and the count follow
    // every change of the grids.
    connect(this, &CCfgDialog::ContentChanged, this, &CDialogCfgLine::ShowProblems);
    auto* nextProblem = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // F8 acts only while the focus is in this page or one of its children.
    nextProblem->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextProblem, &QShortcut::activated, this, &CDialogCfgLine::GoToNextProblem);
    // The count of problems stays in view under the form. F8 is its key: a click must not take
    // the focus away from the list the user is in, since the next problem is counted from there.
    m_problemCount = NewButton(QString(), QStringLiteral("btnNextProblem"));
    m_problemCount->setFlat(true);
    m_problemCount->setFocusPolicy(Qt::NoFocus);
    m_problemCount->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_problemCount->setToolTip(QStringLiteral("转到下一处问题 (F8)"));
    connect(m_problemCount, &QPushButton::clicked, this, &CDialogCfgLine::GoToNextProblem);
    // The footer stays hidden until ShowProblems finds at least one problem; it must be set before
    // ShowCfg below, which calls ShowFooter.
    SetFooter(m_problemCount);

    // The form is sized and its scroll range set before the grids are filled.
    OnInitDialog();
    ShowCfg(cfg);
}

void CDialogCfgLine::ShowCfg(const CCfgData& cfg)
{
    // ShowCopy shows a store through the same path but with StoreOrder::AsSet.
    ShowGrids(cfg, CGridExten::StoreOrder::Enumerated);
}

void CDialogCfgLine::ShowCopy(const CCfgData& copy)
{
    // An earlier or later state of the same page: the user stays where the step left them.
    const std::array<CPropertyGridCtrl*, 4> grids = {m_gridExten, m_gridSipAccount, m_gridTrunkItem,
                                                     m_gridTrunkMatch};
    // InitGrid rebuilds the rows, so each grid's place is taken first and returned to after the
    // refill; otherwise an undo would move the user away from where they were.
    std::array<GridPlace, 4> places;
    for (std::size_t grid = 0; grid < grids.size(); ++grid)
        places[grid] = grids[grid]->Place();
    ShowGrids(copy, CGridExten::StoreOrder::AsSet);
    for (std::size_t grid = 0; grid < grids.size(); ++grid)
        grids[grid]->ReturnTo(places[grid]);
}

CLineGrid* CDialogCfgLine::CurrentGrid()
{
    // IsFocusedIn also counts the control that had the focus last, so a grid left for the find bar
    // still counts; null when the focus was last in a box or button.
    for (CLineGrid* grid : std::initializer_list<CLineGrid*>{m_gridExten, m_gridSipAccount, m_gridTrunkItem,
                                                             m_gridTrunkMatch}) {
        if (IsFocusedIn(grid))
            return grid;
    }
    return nullptr;
}

CCfgDialog::FindCount CDialogCfgLine::Find(const FindQuery& query)
{
    // With no current grid, find searches the extension grid.
    CLineGrid* grid = CurrentGrid();
    if (!grid)
        grid = m_gridExten;
    // Moving find to another grid unfilters the previous one, so at most one grid is filtered.
    if (m_findGrid && m_findGrid != grid)
        m_findGrid->Filter(QString(), false);
    m_findGrid = grid;
    const int shown = grid->Filter(query.text, query.problemsOnly);
    BringIntoView(grid);
    // The count the find bar shows: rows left showing out of the grid's top-level rows.
    return {shown, grid->GetPropertyCount()};
}

void CDialogCfgLine::FindStep(bool forward)
{
    // Nothing to step through before a Find has picked a grid.
    if (m_findGrid)
        m_findGrid->StepFilter(forward);
}

void CDialogCfgLine::EndFind()
{
    if (!m_findGrid)
        return;
    m_findGrid->Filter(QString(), false);
    m_findGrid->setFocus(Qt::OtherFocusReason);
}

void CDialogCfgLine::GoToFound()
{
    if (m_findGrid)
        m_findGrid->setFocus(Qt::OtherFocusReason);
}

void CDialogCfgLine::ShowGrids(const CCfgData& cfg, CGridExten::StoreOrder order)
{
    // Only the extension grid takes the store order; the other three fill from the store alone.
    m_gridExten->InitGrid(cfg, order);
    m_gridSipAccount->InitGrid(cfg);
    m_gridTrunkItem->InitGrid(cfg);
    m_gridTrunkMatch->InitGrid(cfg);
    // The problem marks are redone for the new contents straight away.
    ShowProblems();
}

void CDialogCfgLine::ShowProblems()
{
    // The extensions name nothing: the three record lists are all the rules read.
    CCfgData shown;
    // CheckLines sees only what the three record grids show now, not the saved store.
    m_gridSipAccount->SaveToCfg(shown);
    m_gridTrunkItem->SaveToCfg(shown);
    m_gridTrunkMatch->SaveToCfg(shown);
    // m_problems is kept for GoToNextProblem, which relies on it being in the order of the three
    // grids.
    m_problems = CheckLines(shown);
    m_gridSipAccount->MarkProblems(m_problems);
    m_gridTrunkItem->MarkProblems(m_problems);
    m_gridTrunkMatch->MarkProblems(m_problems);
    m_problemCount->setText(QStringLiteral("%1 处问题（F8 转到下一处）").arg(m_problems.size()));
    // Hiding the footer gives its space back to the form.
    ShowFooter(!m_problems.empty());
}

bool CDialogCfgLine::ConfirmDeleting(const char* list, int id)
{
    // Only trunk items and trunk matches are copied: those are the records UsesOf is asked to
    // search for uses of `id` in `list`.
    CCfgData shown;
    m_gridTrunkItem->SaveToCfg(shown);
    m_gridTrunkMatch->SaveToCfg(shown);
    const std::vector<std::string> uses = UsesOf(shown, list, {id});
    // A record nothing uses is deleted without asking.
    if (uses.empty())
        return true;
    return ShowMessage(this, UsesWarning(uses) + "仍要删除吗？", "删除", MsgButtons::YesNo,
                       MsgIcon::Exclamation) == MsgAnswer::Yes;
}

bool CDialogCfgLine::GoToNextProblem()
{
    if (m_problems.empty())
        return false;
    // The grids in the order of their lists, which is the problems' order.
    const std::array<CPropertyGridCtrl*, 3> grids = {m_gridSipAccount, m_gridTrunkItem, m_gridTrunkMatch};
    // Any list that is neither the SIP account list nor the trunk item list is placed in the trunk
    // match grid, index 2.
    const auto placeOf = [](const CfgProblem& problem) {
        const std::size_t grid = std::strcmp(problem.list, SipAccountTable().list) == 0  ? 0
                                 : std::strcmp(problem.list, TrunkItemTable().list) == 0 ? 1
                                                                                         : 2;
        return std::pair<std::size_t, long>(grid, long(problem.index));
    };
    // Where the user is: the record of the current row of the grid with the focus.
    std::pair<std::size_t, long> here(0, -1);
    for (std::size_t grid = 0; grid < grids.size(); ++grid) {
        if (!IsFocusedIn(grids[grid]))
            continue;
        const CPropertyGridProperty* current = grids[grid]->GetCurSel();
        // The current row may be a field of a record; its parent is the record's top-level row,
        // which is what the row numbers count.
        const CPropertyGridProperty* group = current && current->GetParent() ? current->GetParent() : current;
        here = {grid, -1};
        // Finds the record's top-level row; with no current row the place stays at -1, before
        // every record of that grid.
        for (int row = 0; group && row < grids[grid]->GetPropertyCount(); ++row) {
            if (grids[grid]->GetProperty(row) == group)
                here.second = row;
        }
    }
    // The first problem strictly after the user's place. Example: problems at (0,2) and (1,0); on
    // SIP account row 2 the place is (0,2), so (1,0) is chosen.
    const auto next = std::find_if(m_problems.begin(), m_problems.end(),
                                   [&](const CfgProblem& problem) { return placeOf(problem) > here; });
    // With no problem after the place it goes round to the first one: from (1,0) in the example
    // above it goes back to (0,2).
    const auto [gridIndex, row] = placeOf(next == m_problems.end() ? m_problems.front() : *next);
    CPropertyGridCtrl* grid = grids[gridIndex];
    CPropertyGridProperty* group = grid->GetProperty(int(row));
    CPropertyGridProperty* target = group;
    // The first field that has a problem text becomes the current row; a record with none such is
    // selected as a whole.
    for (int position = 0; position < group->GetSubItemsCount(); ++position) {
        if (!group->GetSubItem(position)->GetProblem().isEmpty()) {
            target = group->GetSubItem(position);
            break;
        }
    }
    // The grid takes the focus before its row is set, so IsFocusedIn finds it on the next F8 and
    // counting goes on from that row.
    grid->setFocus(Qt::OtherFocusReason);
    grid->SetCurSel(target);
    BringIntoView(grid);
    return true;
}

void CDialogCfgLine::UpdateCfg(CCfgData& cfg)
{
    m_gridExten->SaveToCfg(cfg);
    m_gridSipAccount->SaveToCfg(cfg);
    m_gridTrunkItem->SaveToCfg(cfg);
    m_gridTrunkMatch->SaveToCfg(cfg);
}

void CDialogCfgLine::showEvent(QShowEvent* event)
{
    // The base handles the event first, then the focus is placed.
    CCfgDialog::showEvent(event);
    // When the main window shows the page, not when the window system re-shows the window.
    if (!event->spontaneous())
        FocusOnShow(m_editFirstExten);
}

void CDialogCfgLine::ExtenMessage(const char* text, QLineEdit* refused)
{
    // The refused box takes the focus so it can be corrected at once.
    ShowMessage(this, text, kApplicationTitle, MsgButtons::Ok, MsgIcon::None);
    refused->setFocus(Qt::OtherFocusReason);
}

// Shared by Add and Delete, which allow counts up to different limits; on false the message has
// been shown and the boxes keep their text.
bool CDialogCfgLine::ReadExtenRange(qint64 maxCount, const char* countMessage, qint64& first, qint64& count)
{
    first = NumberIn(*m_editFirstExten);
    // An empty box reads as 0, and 0 is not accepted as a first extension.
    if (first == 0) {
        ExtenMessage("请输入起始分机号!", m_editFirstExten);
        return false;
    }
    count = NumberIn(*m_editExtenCount);
    if (count < 1 || count > maxCount) {
        ExtenMessage(countMessage, m_editExtenCount);
        return false;
    }
    return true;
}

void CDialogCfgLine::ClearExtenRange()
{
    m_editFirstExten->clear();
    m_editExtenCount->clear();
}

void CDialogCfgLine::OnAddExten()
{
    // 64-bit values, so first plus count cannot overflow even when the first extension is the
    // largest int the box takes.
    qint64 first = 0;
    qint64 count = 0;
    if (!ReadExtenRange(999, "分机数需在1至999之间！", first, count))
        return;
    // A number beyond the column's range could not be saved.
    if (first + count - 1 > kExtenNumberMost) {
        const std::string text =
            "分机号不能大于" + std::to_string(kExtenNumberMost) + "，请减小起始分机号或添加数量！";
        ExtenMessage(text.c_str(), m_editFirstExten);
        return;
    }
    std::vector<std::pair<int, QString>> extens;
    // One entry per extension of the run, each id paired with its number as text, handed to the
    // grid in a single call.
    for (qint64 number = first; number < first + count; ++number)
        extens.emplace_back(static_cast<int>(number), QString::number(number));
    m_gridExten->SetExtens(extens);
    ClearExtenRange();
}

void CDialogCfgLine::OnDelExten()
{
    qint64 first = 0;
    qint64 count = 0;
    if (!ReadExtenRange(99, "分机数需在1至99之间！", first, count))
        return;
    // Numbers of the range that are not in the grid are passed over without a message.
    for (qint64 number = first; number < first + count; ++number) {
        if (CPropertyGridProperty* row = m_gridExten->FindById(static_cast<int>(number)))
            m_gridExten->DeleteProperty(row);
    }
    // The boxes are cleared after a delete even when no extension of the range was found.
    ClearExtenRange();
}

void CDialogCfgLine::OnAddSipAccount()
{
    AddById(this, *m_gridSipAccount, *m_editSipAccountId, "ID = %d的SIP注册账户已存在，请更换ID后重新添加");
}

void CDialogCfgLine::OnDelSipAccount()
{
    // Deleting a SIP account asks first when trunk items or trunk matches still use its id.
    DelById(this, *m_gridSipAccount, *m_editSipAccountId, "不存在ID = %d的SIP注册账户！",
            [this](int id) { return ConfirmDeleting(SipAccountTable().list, id); });
}

void CDialogCfgLine::OnAddTrunkItem()
{
    AddById(this, *m_gridTrunkItem, *m_editTrunkItemId, "ID = %d的中继项已存在，请更换ID后重新添加");
}

void CDialogCfgLine::OnDelTrunkItem()
{
    DelById(this, *m_gridTrunkItem, *m_editTrunkItemId, "不存在ID = %d的中继项！",
            [this](int id) { return ConfirmDeleting(TrunkItemTable().list, id); });
}

void CDialogCfgLine::OnAddTrunkMatch()
{
    AddById(this, *m_gridTrunkMatch, *m_editTrunkMatchId, "ID = %d的中继匹配已存在，请更换ID后重新添加");
}

void CDialogCfgLine::OnDelTrunkMatch()
{
    // Trunk matches are deleted without a confirmation, through DelById's default that always
    // agrees.
    DelById(this, *m_gridTrunkMatch, *m_editTrunkMatchId, "不存在ID = %d的中继匹配！");
}
