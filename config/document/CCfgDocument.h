#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/data/CCfgData.h"
#include "config/document/CfgLoadReport.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

/// One configuration being worked on: the store the pages edit, what the database held for
/// each group when it was last read or written (the reference edits and a colleague's changes
/// are told against), and what that reading found beside the values. The window owns one;
/// each command of the command line owns its own.
class CCfgDocument
{
public:
    CCfgData& Store() { return m_store; }
    const CCfgData& Store() const { return m_store; }
    const CCfgData& Reference() const { return m_reference; }
    const CfgLoadReport& LoadReport() const { return m_loaded; }

    /// The store and the references become `cfg`, read with `report`.
    void Adopt(const CCfgData& cfg, const CfgLoadReport& report);
    /// Puts `group` of `cfg` in the reference: the database now holds it.
    void SetReference(CfgGroup group, const CCfgData& cfg);
    /// A write of `group` wrote `cfg`, keeping the rows in `kept`.
    void Written(CfgGroup group, const CCfgData& cfg, const CfgLoadReport& kept);
    /// Every configuration table was converted to InnoDB.
    void TablesConverted() { m_loaded.transactional.fill(1); }
    /// A write of `group` stopped part-way: its tables hold neither the reference nor the
    /// store. `digest` is that of what they held right after (empty where it could not be
    /// taken), so that the next save does not take what that write left for a colleague's
    /// work, and takes anything written since for one.
    void NotePartlyWritten(CfgGroup group, std::string digest)
    {
        m_partlyWritten[Index(group)] = std::move(digest);
    }
    /// Whether the tables of `group`, whose digest now is `digest`, hold what a write that
    /// stopped part-way left: no one wrote them since.
    bool LeftPartlyWritten(CfgGroup group, const std::string& digest) const
    {
        return !digest.empty() && m_partlyWritten[Index(group)] == digest;
    }
    bool IsPartlyWritten(CfgGroup group) const { return !m_partlyWritten[Index(group)].empty(); }
    /// Whether the database session holds the digest of the reference of `group`: the read
    /// the document adopted, or its last save of the group, left it there.
    bool SessionHoldsDigest(CfgGroup group) const { return m_digestHeld[Index(group)]; }
    /// The version of `group` the history entry of this document's last write of it holds as
    /// written: what the tables hold while the reference stands for them. Empty when unknown.
    const std::string& LastVersion(CfgGroup group) const { return m_lastVersion[Index(group)]; }
    /// The last write of `group`, which became the reference, left `version` in the history.
    void NoteLastVersion(CfgGroup group, std::string version)
    {
        m_lastVersion[Index(group)] = std::move(version);
    }
    /// Whether the change history's table is known to be there: the read saw it, or a
    /// write made it.
    bool HistoryTableMade() const { return m_loaded.historyTable == 1; }
    /// `made`: the table was made; false after a write failed, which may have been for want
    /// of it.
    void NoteHistoryTable(bool made) { m_loaded.historyTable = made ? 1 : 0; }

private:
    static std::size_t Index(CfgGroup group) { return static_cast<std::size_t>(group); }

    CCfgData m_store;
    CCfgData m_reference;
    CfgLoadReport m_loaded;
    std::array<std::string, 3> m_partlyWritten{};
    std::array<bool, 3> m_digestHeld{};
    std::array<std::string, 3> m_lastVersion{};
};
