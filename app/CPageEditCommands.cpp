/*
 * Builds the Edit menu and routes its commands to the page on show through CGroupPages. Undo and
 * redo use the page's own history. The list commands act on a grid through CGridCommands, and any
 * change then goes through Changed. Each revert command shows the document's reference for its
 * group. The list commands are switched on and off by where the focus is.
 */
#include "app/CPageEditCommands.h"

#include "app/CGridCommands.h"
#include "app/CGroupPages.h"
#include "config/catalogue/CfgGroups.h"
#include "config/document/CCfgDocument.h"
#include "controls/CFindBar.h"
#include "controls/UserMessage.h"
#include "pages/CCfgDialog.h"
#include "pages/CLineGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

CPageEditCommands::CPageEditCommands(QWidget* window, QMenuBar* menuBar, const CCfgDocument& document,
                                     const CGroupPages& pages)
    : QObject(window), m_window(window), m_document(document), m_pages(pages)
{
    QMenu* edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    m_menu = edit;
    QAction* undo = edit->addAction(QStringLiteral("撤销(&U)"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = edit->addAction(QStringLiteral("重做(&R)"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    // Each list command is recorded in m_listCommands, so EnableListCommands can switch them all
    // together.
    const auto add = [this, edit](const QString& text, const char* name, const QKeySequence& keys,
                                  void (CPageEditCommands::*command)()) {
        QAction* action = edit->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, command);
        m_listCommands.push_back(action);
    };
    add(QStringLiteral("全选(&A)"), "actionSelectAll", QKeySequence::SelectAll,
        &CPageEditCommands::OnSelectAll);
    add(QStringLiteral("复制(&C)"), "actionCopy", QKeySequence::Copy, &CPageEditCommands::OnCopy);
    add(QStringLiteral("粘贴(&P)..."), "actionPaste", QKeySequence::Paste, &CPageEditCommands::OnPaste);
    add(QStringLiteral("删除所选(&D)..."), "actionDeleteSelected", QKeySequence::Delete,
        &CPageEditCommands::OnDeleteSelected);
    add(QStringLiteral("批量修改(&B)..."), "actionBulkChange", QKeySequence(Qt::CTRL | Qt::Key_B),
        &CPageEditCommands::OnBulkChange);
    edit->addSeparator();
    for (CfgGroup group : kCfgGroups) {
        // The mnemonic and object name number the groups from 1: group value 2 gets &3 and
        // actionRevert3.
        QAction* revert = edit->addAction(QStringLiteral("放弃%1的修改(&%2)...")
                                              .arg(QString::fromStdString(CfgGroupName(group)))
                                              .arg(static_cast<int>(group) + 1));
        revert->setObjectName(QStringLiteral("actionRevert%1").arg(static_cast<int>(group) + 1));
        connect(revert, &QAction::triggered, this, [this, group] { OnRevert(group); });
    }
    // Sets the state for the focus at construction, before any focus change arrives.
    EnableListCommands();
    connect(qApp, &QApplication::focusChanged, this, &CPageEditCommands::EnableListCommands);
    connect(undo, &QAction::triggered, this, &CPageEditCommands::OnUndo);
    connect(redo, &QAction::triggered, this, &CPageEditCommands::OnRedo);
    // Each command tells whether the page on show has something for it.
    connect(edit, &QMenu::aboutToShow, this, [this, undo, redo] {
        CCfgDialog* page = ShownPage();
        // Checked only as the menu opens, since the page on show and its history change between
        // openings.
        undo->setEnabled(page && page->CanUndo());
        redo->setEnabled(page && page->CanRedo());
    });
    // The shortcuts work whatever the menu showed last.
    connect(edit, &QMenu::aboutToHide, this, [undo, redo] {
        undo->setEnabled(true);
        redo->setEnabled(true);
    });
}

CCfgDialog* CPageEditCommands::ShownPage() const
{
    return m_pages.ShownPage();
}

CLineGrid* CPageEditCommands::CurrentGrid() const
{
    CCfgDialog* page = ShownPage();
    CLineGrid* grid = page ? page->CurrentGrid() : nullptr;
    // The notice is shown here, so each caller only has to test for null.
    if (!grid)
        ShowNotice(m_window, "请先点击线路配置中要操作的列表（分机、SIP账户、中继项或中继匹配）。");
    return grid;
}

void CPageEditCommands::EnableListCommands()
{
    bool inList = false;
    bool inFindBar = false;
    // Walks up the focus widget's parents and stops at the first list, noting any find bar passed
    // on the way.
    for (QObject* focus = QApplication::focusWidget(); focus && !inList; focus = focus->parent()) {
        inList = qobject_cast<CLineGrid*>(focus) != nullptr;
        inFindBar = inFindBar || qobject_cast<CFindBar*>(focus) != nullptr;
    }
    // From the find bar the commands act on the list it filters; the box keeps its own keys.
    if (inFindBar) {
        CCfgDialog* page = ShownPage();
        // The page's current list counts while the focus is in the find bar.
        inList = page && page->CurrentGrid();
    }
    for (QAction* action : m_listCommands)
        action->setEnabled(inList);
}

void CPageEditCommands::Changed()
{
    // The page on show gets its undo step before PageChanged goes out.
    if (CCfgDialog* page = ShownPage())
        page->NoteEdit();
    Q_EMIT PageChanged();
}

void CPageEditCommands::OnSelectAll()
{
    if (CLineGrid* grid = CurrentGrid())
        grid->SelectAllRows();
}

void CPageEditCommands::OnCopy()
{
    if (CLineGrid* grid = CurrentGrid()) {
        const QString text = CGridCommands::SelectedAsText(*grid);
        // With nothing selected the text is empty, and the clipboard keeps what it held.
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    }
}

void CPageEditCommands::OnPaste()
{
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    if (CLineGrid* grid = CurrentGrid();
        grid && clipboard &&
        CGridCommands::Paste(m_window, *grid, clipboard->hasHtml() ? clipboard->html() : QString(),
                             clipboard->text()))
        Changed();
}

void CPageEditCommands::OnDeleteSelected()
{
    CLineGrid* grid = CurrentGrid();
    if (!grid)
        return;
    // What the other records name is asked about before they lose it.
    CCfgData shown;
    // Filled from the page as a save would, so the records' references can be checked before any
    // go.
    if (CCfgDialog* page = m_pages.ShownPage())
        page->UpdateCfg(shown);
    if (CGridCommands::DeleteSelected(m_window, *grid, shown))
        Changed();
}

void CPageEditCommands::OnBulkChange()
{
    if (CLineGrid* grid = CurrentGrid(); grid && CGridCommands::BulkChange(m_window, *grid))
        Changed();
}

void CPageEditCommands::OnUndo()
{
    // PageChanged is emitted only when the page reports it stepped; no NoteEdit here, since the
    // step already exists.
    if (CCfgDialog* page = ShownPage(); page && page->Undo())
        Q_EMIT PageChanged();
}

void CPageEditCommands::OnRedo()
{
    if (CCfgDialog* page = ShownPage(); page && page->Redo())
        Q_EMIT PageChanged();
}

void CPageEditCommands::OnRevert(CfgGroup group)
{
    // Nothing is asked when the group has no page, as with a device type naming none.
    CCfgDialog* page = m_pages.Of(group);
    if (!page)
        return;
    const std::string name = CfgGroupName(group);
    const std::string question = "放弃" + name + "中尚未保存的修改吗？\r\n页面将显示本窗口上次读取或保存" +
                                 name + "时数据库中的内容；之后仍可撤销。";
    if (ShowMessage(m_window, question, "放弃修改", MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
        return;
    // NoteEdit before and after the shown reference keeps the revert apart from earlier edits in
    // the page's history.
    page->NoteEdit();
    page->ShowCfg(m_document.Reference());
    page->NoteEdit();
    Q_EMIT PageChanged();
}
