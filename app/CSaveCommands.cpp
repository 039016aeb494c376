#include "app/CSaveCommands.h"

#include "app/CGroupPages.h"
#include "app/CUnsavedGroups.h"
#include "config/catalogue/CfgGroups.h"
#include "config/catalogue/CfgLineRules.h"
#include "config/database/CCfgWriter.h"
#include "config/database/ICfgOverwriteQuestion.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "controls/CBusyScope.h"
#include "controls/UserMessage.h"
#include "db/CDsnSettings.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogCfgChanges.h"
#include "pages/CCfgDialog.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <array>
#include <utility>

CSaveCommands::CSaveCommands(QWidget* window, CCfgDocument& document, IOtlConnection& db, CGroupPages& pages,
                             CUnsavedGroups& unsaved)
    : QObject(window), m_window(window), m_document(document), m_db(db), m_pages(pages), m_unsaved(unsaved)
{
}

void CSaveCommands::SaveShown()
{
    // The window is held while it writes, which takes the focus away: the user goes on
    // where they were.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    Writing([this] {
        if (const std::optional<CfgGroup> group = m_pages.Shown())
            SaveGroupPage(*group);
    });
    if (focused && focused->isVisible() && m_window->isAncestorOf(focused))
        focused->setFocus(Qt::OtherFocusReason);
}

void CSaveCommands::Writing(const std::function<void()>& write)
{
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        write();
    }
    // A close asked for meanwhile is answered now, from what the write left unsaved.
    if (std::exchange(m_closeWanted, false))
        m_window->close();
}

bool CSaveCommands::HoldClose()
{
    if (m_writing)
        m_closeWanted = true;
    return m_writing;
}

bool CSaveCommands::ConfirmExit()
{
    m_unsaved.Refresh();
    const std::vector<CfgGroup> unsaved = m_unsaved.Groups();
    if (unsaved.empty())
        return ShowMessage(m_window, "确定要退出Tarvex吗?", "确认退出", MsgButtons::OkCancel) ==
               MsgAnswer::Ok;
    const MsgAnswer answer = ShowMessage(m_window, CfgGroupNames(unsaved) + "有尚未保存的修改。退出前保存吗?",
                                         "确认退出", MsgButtons::SaveDiscardCancel, MsgIcon::Question);
    if (answer == MsgAnswer::Discard)
        return true;
    if (answer != MsgAnswer::Save)
        return false;
    bool saved = true;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        for (CfgGroup group : unsaved) {
            saved = SaveGroupPage(group);
            if (!saved)
                break;
        }
    }
    // This is the answer to any close asked for during those saves.
    m_closeWanted = false;
    return saved;
}

bool CSaveCommands::SaveGroupPage(CfgGroup group)
{
    static constexpr std::array<std::array<const char*, 2>, 3> kWords = {{
        {"中间件配置信息保存成功", "中间件配置信息保存失败, "},
        {"设备配置信息保存成功", "设备配置信息保存失败, "},
        {"线路配置信息保存成功", "线路配置信息保存失败, "},
    }};
    const auto& [success, failure] = kWords[static_cast<std::size_t>(group)];
    bool saved = false;
    if (CCfgDialog* page = m_pages.Of(group)) {
        page->UpdateCfg(m_document.Store());
        saved = ConfirmProblems(group) && WriteAsking(group, success, failure);
        // What was saved is where undoing stops.
        if (saved)
            page->StartHistory();
    } else {
        // A device type that names no page shows no page, and nothing is written.
        ShowNotice(m_window, "设备配置信息保存失败, 设备类型无效");
    }
    m_unsaved.Refresh();
    Q_EMIT SaveEnded();
    return saved;
}

bool CSaveCommands::ConfirmProblems(CfgGroup group)
{
    if (group != CfgGroup::Lines)
        return true;
    // A save of what the tables hold writes nothing: nothing to ask about.
    m_unsaved.Refresh();
    if (!m_unsaved.IsUnsaved(group))
        return true;
    const std::vector<CfgProblem> problems = CheckLines(m_document.Store());
    if (problems.empty())
        return true;
    // It never refuses: a site may keep a rule that names an item on purpose for a while.
    return ShowMessage(m_window,
                       "线路配置有 " + ProblemsText(problems, kProblemsListed) +
                           "\r\n\r\n中间件按这样的配置运行时，涉及的呼叫可能失败。仍要保存吗？",
                       "保存线路配置", MsgButtons::SaveCancel, MsgIcon::Exclamation) == MsgAnswer::Save;
}

bool CSaveCommands::WriteAsking(CfgGroup group, const char* success, const char* failure)
{
    CfgWriteOutcome outcome;
    {
        CBusyScope busy(m_window,
                        QStringLiteral("正在保存%1...").arg(QString::fromStdString(CfgGroupName(group))));
        CfgOverwriteAsking question([this, &busy](CfgGroup changed, const CCfgChanges& changes) {
            return busy.Ask([&] {
                return CDialogCfgChanges::ConfirmOverwrite(
                    m_window, changed, changes, QStringLiteral("自本窗口上次读取或保存以来"),
                    QStringLiteral(
                        "覆盖：用本页的内容替换数据库中的这些修改。取消：不写入任何内容，本页的修改保留。"));
            });
        });
        CfgWriteReason reason;
        reason.recorded = CDsnSettings::KeepsHistory(m_db.DataSourceName());
        outcome = CCfgWriter::Save(m_db, m_document, group, &question, reason);
    }
    // The user chose to write nothing over a colleague's changes: nothing more to say.
    if (outcome.result == CfgWriteOutcome::Result::Declined)
        return false;
    std::string text = outcome.nothingToWrite ? std::string("没有需要保存的修改")
                       : outcome.IsWritten()  ? std::string(success)
                                              : failure + outcome.error;
    if (outcome.reconnected)
        text += "\r\n（与数据库的连接曾经断开，保存前已重新连接。）";
    if (!outcome.historyError.empty())
        text += "\r\n但这次保存未能记入修改历史：" + outcome.historyError;
    ShowNotice(m_window, text);
    return outcome.IsWritten();
}
