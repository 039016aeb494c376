/*
 * Saves one group with CCfgWriter while a CBusyScope holds the window busy. An overwrite question
 * goes through busy.Ask, so the change dialog can show during the busy state. Once the busy scope
 * has ended, the outcome is told in a notice.
 */
#include "app/GroupSave.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgWriter.h"
#include "config/database/ICfgOverwriteQuestion.h"
#include "config/document/CCfgChanges.h"
#include "controls/CBusyScope.h"
#include "controls/UserMessage.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogCfgChanges.h"

bool SaveGroupAsking(QWidget* window, IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                     const char* success, const char* failure)
{
    CfgWriteOutcome outcome;
    {
        // The busy scope ends before the notice, so the message shows over a window that is no
        // longer busy.
        CBusyScope busy(window,
                        QStringLiteral("正在保存%1...").arg(QString::fromStdString(CfgGroupName(group))));
        CfgOverwriteAsking question([window, &busy](CfgGroup changed, const CCfgChanges& changes) {
            return busy.Ask([&] {
                return CDialogCfgChanges::ConfirmOverwrite(
                    window, changed, changes, QStringLiteral("自本窗口上次读取或保存以来"),
                    QStringLiteral(
                        "覆盖：用本页的内容替换数据库中的这些修改。取消：不写入任何内容，本页的修改保留。"));
            });
        });
        outcome = CCfgWriter::Save(db, document, group, &question);
    }
    // The user chose to write nothing over a colleague's changes: nothing more to say.
    if (outcome.result == CfgWriteOutcome::Result::Declined)
        return false;
    // The notice is chosen in this order: nothing to write, then written, else the failure text
    // followed by the writer's error.
    std::string text = outcome.nothingToWrite ? std::string("没有需要保存的修改")
                       : outcome.IsWritten()  ? std::string(success)
                                              : failure + outcome.error;
    if (outcome.reconnected)
        text += "\r\n（与数据库的连接曾经断开，保存前已重新连接。）";
    ShowNotice(window, text);
    return outcome.IsWritten();
}
