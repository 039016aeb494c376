/*
 * Holds one session's two readings, the database into m_database with its load report and the file
 * or sheet into m_file, and the steps between them. ReadFile and ReadDatabase may come in either
 * order; whichever comes second fills the groups the file lacks from the database. Compare,
 * ProblemsAfter and Prepare work on those two copies. Prepare builds each differing group's
 * statements as a check and lists the groups, and Write then writes that list once, clearing it
 * whatever the outcome.
 */
#include "config/sessions/CCfgFileSession.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgClusterTables.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCfgSaveBuilder.h"
#include "config/database/CCfgWriter.h"
#include "config/database/CColumnRules.h"
#include "config/database/CQuietProgress.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgFile.h"

#include <algorithm>

bool CCfgFileSession::ReadFile(const QString& path, std::string& error)
{
    if (!CCfgFile::Read(path, m_file, error, &m_contents))
        return false;
    m_fileRead = true;
    // The kind recorded in the change history follows the file: a restore for a backup, an import
    // otherwise.
    m_reason.kind = m_contents.backup ? "恢复备份" : "导入";
    TakeWhatTheFileLacks();
    return true;
}

void CCfgFileSession::TakeWhatTheFileLacks()
{
    // A backup holds one group: the others are to stay as the database has them.
    if (!m_fileRead || !m_databaseRead)
        return;
    for (CfgGroup group : kCfgGroups) {
        if (std::find(m_contents.groups.begin(), m_contents.groups.end(), group) == m_contents.groups.end())
            CopyCfgGroup(m_database, m_file, group);
    }
}

bool CCfgFileSession::ReadDatabase(CfgLoadUse use, std::string& error)
{
    bool reconnected = false;
    if (!CCfgWriter::EnsureConnected(m_db, reconnected, error, IOtlConnection::OpenCheck::TrustARecentAnswer))
        return false;
    // Emptied first, so a second reading never mixes with the first.
    m_database = CCfgData();
    // What an import lists decides what it writes.
    CQuietProgress progress;
    if (use == CfgLoadUse::Edit)
        CCfgLoader::LoadToDecide(m_db, progress, m_database, m_report);
    else
        CCfgLoader::Load(m_db, progress, m_database, m_report, use);
    m_databaseRead = true;
    TakeWhatTheFileLacks();
    // The load report still decides whether this reading may stand for the database.
    return m_report.StandsForTheDatabase(m_database, error);
}

bool CCfgFileSession::TakeSheet(const CCsvSheet& sheet, CCsvSheet::Mode mode, std::string& error)
{
    // The sheet starts from the whole configuration the database holds, so only what it changes
    // can differ.
    for (CfgGroup group : kCfgGroups)
        CopyCfgGroup(m_database, m_file, group);
    if (!sheet.ApplyTo(m_file, mode, error))
        return false;
    // Fresh contents mark no backup, so writes from a sheet keep their backups the usual time.
    m_contents = CfgFileContents();
    m_reason.kind = "导入表格";
    // Only the lines group counts as read, so Compare reports nothing else.
    m_contents.groups = {CfgGroup::Lines};
    m_fileRead = true;
    return true;
}

bool CCfgFileSession::Export(const QString& path, std::string& error) const
{
    return CCfgFile::Write(m_database, path, error);
}

bool CCfgFileSession::ExportSheet(CsvList list, const QString& path, std::string& error) const
{
    return CCfgFile::WriteBytes(CCsvSheet::Export(m_database, list), path, error);
}

CCfgChanges CCfgFileSession::Compare() const
{
    CCfgChanges changes = CCfgChanges::Compare(m_database, m_file);
    // The groups the file lacks were taken from the database: no news of them.
    changes.Restrict(m_contents.groups);
    return changes;
}

std::vector<CfgProblem> CCfgFileSession::ProblemsAfter(const CCfgChanges& changes) const
{
    const std::vector<CfgGroup> differing = changes.DifferingGroups();
    // Lines left as they are bring no problems of their own.
    if (std::find(differing.begin(), differing.end(), CfgGroup::Lines) == differing.end())
        return {};
    return CheckLines(m_file);
}

bool CCfgFileSession::Writable(std::string& error) const
{
    return CCfgWriter::Writable(m_db, error);
}

bool CCfgFileSession::Prepare(const CCfgChanges& changes, std::string& error)
{
    // Cleared first, so an empty or failed Prepare leaves nothing listed for Write.
    m_prepared.clear();
    const std::vector<CfgGroup> groups = changes.DifferingGroups();
    if (groups.empty())
        return true;
    // What was compared must be what the database holds before a table is emptied.
    if (!m_report.StandsForTheDatabase(m_database, error)) {
        error += "，未写入任何内容";
        return false;
    }
    std::vector<std::string> tables;
    for (CfgGroup group : groups) {
        for (std::string& table : CfgGroupTables(group))
            tables.push_back(std::move(table));
    }
    // Every table about to be written must be one the cluster replicates.
    if (!CCfgClusterTables::Replicated(m_db, tables, error))
        return false;
    const CColumnRules rules = CColumnRules::Read(&m_db, tables);
    for (CfgGroup group : groups) {
        std::vector<SqlStatement> statements;
        if (!CCfgSaveBuilder::Build(group, m_file, m_report, rules, m_db.GetDbType(), statements, error))
            return false;
        m_prepared.push_back(group);
    }
    return true;
}

bool CCfgFileSession::Write(CCfgDocument& document, ICfgOverwriteQuestion* question,
                            std::vector<CfgGroup>& written, bool& declined, std::string& error)
{
    written.clear();
    declined = false;
    m_reconnected = false;
    m_historyError.clear();
    // Each group's write asks again whether the server takes writes, with its read.
    if (!m_prepared.empty() && !CCfgWriter::EnsureConnected(m_db, m_reconnected, error)) {
        error = CfgGroupName(m_prepared.front()) + "写入失败，" + error;
        return false;
    }
    // The document takes this session's database reading, so its later saves go by it.
    document.Adopt(m_database, m_report);
    bool done = true;
    for (CfgGroup group : m_prepared) {
        // The file's group is put into the document before the write, so a group that fails stays
        // there as well.
        CopyCfgGroup(m_file, document.Store(), group);
        // What a restore writes over is kept as long as the backup it restores.
        const CfgBackupLife life = m_contents.backup ? CfgBackupLife::Lasting : CfgBackupLife::Usual;
        const CfgWriteOutcome outcome =
            CCfgWriter::Write(m_db, document, group, m_file, question, life, m_reason);
        if (!outcome.IsWritten()) {
            declined = outcome.result == CfgWriteOutcome::Result::Declined;
            error = CfgGroupName(group) + "写入失败，" + outcome.error;
            if (!written.empty())
                error += "（此前已写入：" + CfgGroupNames(written) + "）";
            done = false;
            break;
        }
        written.push_back(group);
        if (!outcome.historyError.empty())
            m_historyError = CfgGroupName(group) + "未能记入修改历史：" + outcome.historyError;
    }
    // Cleared whatever happened, so a second Write without a new Prepare writes nothing.
    m_prepared.clear();
    return done;
}
