#include "config/database/CCfgWriter.h"

#include "config/database/CCfgGroupSnapshot.h"
#include "config/database/CCfgHistory.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCfgSaveBuilder.h"
#include "config/database/CSaveGuard.h"
#include "config/database/ICfgOverwriteQuestion.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgBackups.h"
#include "db/IOtlConnection.h"
#include "db/ServerErrors.h"

#include <algorithm>
#include <iterator>

namespace {

CfgWriteOutcome Refused(std::string error)
{
    CfgWriteOutcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

} // namespace

bool CCfgWriter::EnsureConnected(IOtlConnection& db, bool& reconnected, std::string& error,
                                 IOtlConnection::OpenCheck check)
{
    if (db.EnsureOpen(reconnected, check))
        return true;
    error = "与数据库的连接已断开，重新连接也失败了：" + db.GetLastErrorText() +
            "\r\n请检查网络和数据库服务器后重试，或在“数据库 → 数据源设置”中重新连接；未写入任何内容";
    return false;
}

bool CCfgWriter::Writable(IOtlConnection& db, std::string& error)
{
    // Asked now: a server may have been made read-only since the login. An account allowed
    // to write to a read-only server is refused all the same.
    const bool readOnly = db.GetDbType() == DbTypeMySql ? db.QueryValue("SELECT @@GLOBAL.read_only") == "1"
                                                        : db.Role().readOnly;
    if (!readOnly)
        return true;
    error = ServerRole::ReadOnlyRefusal(db.DataSourceName());
    return false;
}

std::string CCfgWriter::Digest(IOtlConnection& db, CfgGroup group)
{
    if (db.GetDbType() != DbTypeMySql)
        return {};
    return db.QueryValue("SELECT " + CCfgLoader::DigestExpression(group));
}

CfgWriteOutcome CCfgWriter::Save(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                 ICfgOverwriteQuestion* question, const CfgWriteReason& reason)
{
    const std::string& gap = document.LoadReport().Gap(group);
    if (!gap.empty()) {
        // Saving rewrites whole tables: what was never read would be lost from the database.
        return Refused(
            "启动时这组配置未能完整读取（" + gap +
            "），保存会覆盖数据库中未读取的数据，因此未写入任何内容。请检查数据库中的这些表（集群节点："
            "节点是否已回到集群），然后用“数据库 → 重新读取”（F5）再读取一次");
    }
    bool reconnected = false;
    std::string error;
    // Whether the server takes writes is read with the tables, under the lock.
    if (!EnsureConnected(db, reconnected, error))
        return Refused(error);
    CfgWriteOutcome outcome =
        Write(db, document, group, document.Store(), question, CfgBackupLife::Usual, reason);
    outcome.reconnected = reconnected;
    return outcome;
}

CfgWriteOutcome CCfgWriter::Write(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                  const CCfgData& cfg, ICfgOverwriteQuestion* question,
                                  CfgBackupLife backupLife, const CfgWriteReason& reason)
{
    bool lostToAnotherNode = false;
    CfgWriteOutcome outcome =
        WriteOnce(db, document, group, cfg, question, backupLife, reason, lostToAnotherNode);
    // A save of the group through another node of a cluster committed while this one was
    // under way, and this one was rolled back whole: once more from a fresh read, which
    // shows what the other wrote and so asks before writing over it.
    if (lostToAnotherNode)
        outcome = WriteOnce(db, document, group, cfg, question, backupLife, reason, lostToAnotherNode);
    return outcome;
}

bool CCfgWriter::HistoryReady(IOtlConnection& db, CCfgDocument& document, const CfgWriteReason& reason,
                              bool& recorded, std::string& error)
{
    recorded = reason.recorded && db.GetDbType() == DbTypeMySql;
    if (!recorded || document.HistoryTableMade())
        return true;
    // Made before the guard is taken: the statement ends any transaction the guard opens.
    if (!CCfgHistory::Ensure(db, error)) {
        // A read-only server refuses the table too: said as for any write.
        std::string readOnly;
        if (!Writable(db, readOnly))
            error = readOnly;
        else
            error += "；未写入任何内容";
        return false;
    }
    document.NoteHistoryTable(true);
    return true;
}

CfgWriteOutcome CCfgWriter::WriteOnce(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                      const CCfgData& cfg, ICfgOverwriteQuestion* question,
                                      CfgBackupLife backupLife, const CfgWriteReason& reason,
                                      bool& lostToAnotherNode)
{
    lostToAnotherNode = false;
    CfgWriteOutcome outcome;
    bool recorded = false;
    if (!HistoryReady(db, document, reason, recorded, outcome.error))
        return outcome;
    // The tables as they are now, held against another save of the group until this one has
    // written: what a colleague saved since is either kept or written over knowingly.
    CCfgGroupSnapshot now(db, group, &document);
    CSaveGuard& guard = now.Guard();
    if (!now.Take(outcome.error)) {
        lostToAnotherNode = guard.AnotherNodeMayWin() && db.GetLastServerError() == ServerErrorDeadlock;
        return outcome;
    }
    // Rows the program does not edit go back as the database holds them now.
    CfgLoadReport report = document.LoadReport();
    report.Kept(group) = now.Report().Kept(group);
    std::vector<SqlStatement> statements;
    if (!CCfgSaveBuilder::Build(group, cfg, report, now.Rules(), db.GetDbType(), statements, outcome.error,
                                guard.Emptying()))
        return outcome;
    // Tables that already hold what the write would put there are left alone: no backup,
    // nothing sent.
    if (SameStatements(statements, group, now.Data(), report, now.Rules(), db.GetDbType(),
                       guard.Emptying())) {
        document.Written(group, cfg, report);
        outcome.result = CfgWriteOutcome::Result::Written;
        outcome.nothingToWrite = true;
        return outcome;
    }
    // What a write that stopped part-way left is no colleague's work, as long as nothing was
    // written since.
    if (question &&
        !(document.IsPartlyWritten(group) && document.LeftPartlyWritten(group, Digest(db, group)))) {
        const CCfgChanges changes = CCfgChanges::Compare(document.Reference(), now.Data());
        if (changes.Differs(group) && !question->Overwrite(group, changes)) {
            outcome.result = CfgWriteOutcome::Result::Declined;
            outcome.error = "数据库中的配置已被他人修改，已取消保存，未写入任何内容";
            return outcome;
        }
    }
    // What the tables held goes to a backup first; without one nothing is written.
    QString backup;
    const CfgBackupHeader header{db.DataSourceName(), CCfgBackups::Now(), group,
                                 backupLife == CfgBackupLife::Lasting};
    if (!CCfgBackups::Write(now.Data(), header, backup, outcome.error)) {
        outcome.error += "，因此未写入任何内容";
        return outcome;
    }
    outcome.backup = backup.toStdString();
    std::vector<SqlStatement> framed = guard.Opening();
    framed.insert(framed.end(), std::make_move_iterator(statements.begin()),
                  std::make_move_iterator(statements.end()));
    // The history's entry goes in the last round trip: inside the transaction, so that the
    // history and the tables never disagree; on tables that cannot roll back, after the
    // statements, still under the group's lock.
    // Tables as this document's last write left them hold the version its entry holds after:
    // made once.
    std::string beforeVersion;
    std::string afterVersion;
    if (recorded) {
        const std::string& last = document.LastVersion(group);
        beforeVersion = now.Unchanged() && !last.empty()
                            ? last
                            : CCfgHistory::VersionLiteral(now.Data(), group, db.DataSourceName());
        afterVersion = CCfgHistory::VersionLiteral(cfg, group, db.DataSourceName());
    }
    const bool historyInside = guard.InOneTransaction();
    const auto entry = [&] {
        return CCfgHistory::EntryStatement(db, group, reason, now.Data(), cfg, beforeVersion, afterVersion);
    };
    if (recorded && historyInside)
        framed.push_back(entry());
    for (SqlStatement& ending : guard.Closing())
        framed.push_back(std::move(ending));
    if (recorded && !historyInside)
        framed.push_back(entry());
    statements = std::move(framed);
    std::size_t executed = 0;
    if (!db.ExecuteBatch(statements, executed)) {
        // Perhaps for want of the history's table: the next write makes sure of it again.
        document.NoteHistoryTable(false);
        if (recorded && !historyInside && executed + 1 == statements.size()) {
            // Only the history's entry failed: the group is written whole.
            outcome.historyError = db.GetLastErrorText();
            guard.Committed();
            guard.End(true);
            document.Written(group, cfg, report);
            outcome.result = CfgWriteOutcome::Result::Written;
            return outcome;
        }
        if (guard.InOneTransaction()) {
            bool answered = false;
            const bool landed = TransactionFailed(db, guard, group, cfg, now.Data(), outcome, answered);
            lostToAnotherNode = answered && guard.AnotherNodeMayWin();
            // Nothing written over: no backup to point to.
            if (!landed) {
                outcome.backup.clear();
                return outcome;
            }
        } else {
            // Letting go of the lock starts another operation, which would clear the reason.
            outcome.result = CfgWriteOutcome::Result::PartlyWritten;
            outcome.error = db.GetLastErrorText() +
                            "\r\n这组配置的表可能只写入了一部分。写入前的内容已备份在 " + outcome.backup +
                            "，可用“数据库 → 恢复备份...”恢复";
            if (db.GetDbType() == DbTypeMySql)
                outcome.error +=
                    "。把配置表转换为 InnoDB（数据库 → 转换为事务表）后，保存要么全部写入，要么什么也不写入";
            guard.LetGoOfTables();
            document.NotePartlyWritten(group, Digest(db, group));
            return outcome;
        }
    }
    // What was written stays the reference; its digest, taken before the lock goes, tells
    // the next save whether anyone wrote since.
    guard.Committed();
    guard.End(true);
    document.Written(group, cfg, report);
    document.NoteLastVersion(group, std::move(afterVersion));
    outcome.result = CfgWriteOutcome::Result::Written;
    return outcome;
}

bool CCfgWriter::SameStatements(const std::vector<SqlStatement>& statements, CfgGroup group,
                                const CCfgData& held, const CfgLoadReport& report, const CColumnRules& rules,
                                int dbType, TableEmptying emptying)
{
    std::vector<SqlStatement> rewriting;
    std::string refusal;
    if (!CCfgSaveBuilder::Build(group, held, report, rules, dbType, rewriting, refusal, emptying))
        return false;
    return std::equal(statements.begin(), statements.end(), rewriting.begin(), rewriting.end(),
                      [](const SqlStatement& a, const SqlStatement& b) {
                          return a.insert == b.insert && a.text == b.text;
                      });
}

bool CCfgWriter::TransactionFailed(IOtlConnection& db, CSaveGuard& guard, CfgGroup group, const CCfgData& cfg,
                                   const CCfgData& before, CfgWriteOutcome& outcome, bool& answered)
{
    // In one transaction nothing took effect unless its COMMIT did, and a COMMIT the server
    // answered with an error took nothing either.
    const std::string failure = db.GetLastErrorText();
    const bool linkLost =
        db.GetLastServerError() >= ServerErrorFirstClientError || db.QueryValue("SELECT 1") != "1";
    const std::string source =
        db.DataSourceName().empty() ? std::string() : "（数据源 " + db.DataSourceName() + "）";
    const std::string retry = guard.RetryAdvice();
    if (!linkLost) {
        // On a cluster such a failure is most often a save through another node that won,
        // which the driver does not always say: the guard tells whether to go once more.
        answered = true;
        outcome.error = failure + "\r\n未写入任何内容";
        return false;
    }
    const std::string lost = "与" + guard.ServerWord() + source + "的连接在保存时断开了：" + failure;
    // Whether the COMMIT went out before the link went down is not known (the statements go
    // several to a round trip): what the tables hold now tells whether it landed.
    bool reconnected = false;
    CCfgData held;
    if (!db.EnsureOpen(reconnected, IOtlConnection::OpenCheck::AskTheServer) || !guard.ReadCommitted(held)) {
        outcome.error =
            lost + "\r\n无法确定这次保存是否已提交。连接恢复后请用“数据库 → 重新读取”（F5）查看。" + retry;
        return false;
    }
    if (!CCfgChanges::Compare(held, cfg).Differs(group)) {
        outcome.error.clear();
        return true;
    }
    outcome.error =
        lost + (CCfgChanges::Compare(held, before).Differs(group)
                    ? "\r\n数据库中这组配置现在既不是保存前的内容，也不是这次保存的内容（可能已有他人保存）。"
                      "请用“数据库 → 重新读取”（F5）查看后再保存"
                    : "\r\n这次保存是一个事务，服务器没有提交它，未写入任何内容。" + retry);
    return false;
}
