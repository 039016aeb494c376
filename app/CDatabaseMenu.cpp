/*
 * Builds the Database menu and connects each action to its command. Reading commands run directly.
 * Imports, restores, history and the conversion run inside m_saves.Writing. Before an import,
 * Importing takes every page's unsaved edits into m_editsAroundImport, and the callback given to
 * CCfgFileCommands puts them back, emits PagesStale and refreshes the unsaved list. Re-reading
 * follows the same take-and-put-back order with a local CKeptEdits.
 */
#include "app/CDatabaseMenu.h"

#include "app/CCfgFileCommands.h"
#include "app/CSaveCommands.h"
#include "app/CUnsavedGroups.h"
#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CfgLoadAdvice.h"
#include "config/document/CCfgDocument.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogDbInit.h"
#include "dialogs/CDialogDsn.h"
#include "dialogs/CDialogProgress.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// m_files is parented to the window through its QObject parent and is not deleted here.
CDatabaseMenu::CDatabaseMenu(QMenuBar* menuBar, QWidget* window, CCfgDocument& document, IOtlConnection& db,
                             const CGroupPages& pages, CUnsavedGroups& unsaved, CSaveCommands& saves)
    : QObject(window), m_window(window), m_document(document), m_db(db), m_pages(pages), m_unsaved(unsaved),
      m_saves(saves)
{
    // Runs only after an import that was written or failed. The replaced groups go to PutBack. The
    // edits are returned before PagesStale, and Refresh comes last, so the unsaved list reflects
    // both.
    m_files = new CCfgFileCommands(window, document, db, [this](const std::vector<CfgGroup>& replaced) {
        // The pages of the groups not written keep their unsaved edits.
        m_editsAroundImport.PutBack(m_document, replaced);
        Q_EMIT PagesStale();
        m_unsaved.Refresh();
    });
    QMenu* menu = menuBar->addMenu(QStringLiteral("数据库(&D)"));
    menu->setObjectName(QStringLiteral("menuDatabase"));
    // Names each action and connects it with this object as context. The action is returned so a
    // caller can add a shortcut, as F5 for reading again.
    const auto add = [this, menu](const QString& text, const char* name, const auto& slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("初始化数据库(&I)"), "actionDbInit", [this] { OnDbInit(); });
    add(QStringLiteral("数据源设置(&S)"), "actionDsnSetup", [this] { OnDsnSetup(); });
    add(QStringLiteral("重新读取(&R)"), "actionReadAgain", [this] {
        OnReadAgain();
    })->setShortcut(QKeySequence(Qt::Key_F5));
    menu->addSeparator();
    add(QStringLiteral("导出配置到文件(&E)..."), "actionExportCfg", [this] { m_files->OnExportCfg(); });
    add(QStringLiteral("从文件导入配置(&M)..."), "actionImportCfg",
        [this] { Importing([this] { m_files->OnImportCfg(); }); });
    add(QStringLiteral("与文件比较配置(&C)..."), "actionCompareCfg", [this] { m_files->OnCompareCfg(); });
    menu->addSeparator();
    add(QStringLiteral("导出表格(&X)..."), "actionExportSheet", [this] { m_files->OnExportSheet(); });
    add(QStringLiteral("导入表格(&T)..."), "actionImportSheet",
        [this] { Importing([this] { m_files->OnImportSheet(); }); });
    menu->addSeparator();
    add(QStringLiteral("恢复备份(&B)..."), "actionRestoreBackup",
        [this] { Importing([this] { m_files->OnRestoreBackup(); }); });
    add(QStringLiteral("修改历史(&H)..."), "actionHistory",
        [this] { Importing([this] { m_files->OnHistory(); }); });
    // DataSourceChanged follows the conversion so the status line can report the new table state.
    add(QStringLiteral("转换为事务表（InnoDB）(&L)..."), "actionConvertForCluster", [this] {
        m_saves.Writing([this] {
            m_files->OnConvertForCluster();
            Q_EMIT DataSourceChanged();
        });
    });
}

// Refresh comes before Take, so Groups lists the edits as they are right now.
void CDatabaseMenu::Importing(const std::function<void()>& import)
{
    m_saves.Writing([this, &import] {
        m_unsaved.Refresh();
        m_editsAroundImport.Take(m_document, m_unsaved.Groups(), m_pages);
        import();
    });
}

// After an initialisation, edits are kept without asking.
void CDatabaseMenu::OnDbInit()
{
    CDialogDbInit dialog(m_db, m_window);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The pages show the tables as the initialisation left them; what the user had typed and
    // not saved stays on its page, unsaved, to be saved into the new tables.
    ReadDatabase(MsgAnswer::Keep);
}

// The signal is emitted before reading again, so the status line names the new source even if the
// user then cancels the keep-or-discard question.
void CDatabaseMenu::OnDsnSetup()
{
    CDialogDsn dialog(m_window);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    Q_EMIT DataSourceChanged();
    // The connection may lead to another database now: the pages show what it holds.
    OnReadAgain();
}

// The question is asked only when some group is unsaved. With none, Discard applies because there
// is nothing to keep.
void CDatabaseMenu::OnReadAgain()
{
    m_unsaved.Refresh();
    const std::vector<CfgGroup> unsaved = m_unsaved.Groups();
    MsgAnswer edits = MsgAnswer::Discard;
    if (!unsaved.empty()) {
        edits = ShowMessage(m_window,
                            CfgGroupNames(unsaved) +
                                "有尚未保存的修改。\r\n保留修改：读取后它们仍在页面上，尚未保存；放弃修改："
                                "页面显示数据库中现在的内容。",
                            "重新读取", MsgButtons::KeepDiscardCancel, MsgIcon::Question);
        // Any answer other than Keep or Discard, such as Cancel, leaves the document unread.
        if (edits != MsgAnswer::Keep && edits != MsgAnswer::Discard)
            return;
    }
    ReadDatabase(edits);
}

// Refresh runs again here because OnDbInit calls this directly.
void CDatabaseMenu::ReadDatabase(MsgAnswer edits)
{
    m_unsaved.Refresh();
    CKeptEdits kept;
    if (edits == MsgAnswer::Keep)
        kept.Take(m_document, m_unsaved.Groups(), m_pages);
    CCfgData cfg;
    CfgLoadReport report;
    {
        CDialogProgress progress(m_window);
        // The progress dialog closes at the end of this block, before the document adopts what was
        // read.
        CCfgLoader::LoadToDecide(m_db, progress, cfg, report);
    }
    // The edits go on top of what was read; the reference is what was read, so they stay unsaved.
    m_document.Adopt(cfg, report);
    // The empty list excludes no group, so every kept edit goes back.
    kept.PutBack(m_document, {});
    Q_EMIT PagesStale();
    m_unsaved.Refresh();
    Q_EMIT DataSourceChanged();
    // The advice is shown last, after the pages and status line are current, and only when
    // non-empty.
    const std::string advice = CfgLoadAdvice(m_db, report);
    if (!advice.empty())
        ShowMessage(m_window, advice, "重新读取", MsgButtons::Ok, MsgIcon::Exclamation);
}
