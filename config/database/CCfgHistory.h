#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/database/CfgWriteReason.h"
#include "db/IOtlConnection.h"

#include <QByteArray>
#include <string>
#include <vector>

struct CCfgData;

/// The change history the program keeps in the database, shared by everyone who writes the
/// configuration: one row per write of a group, with who wrote it from where, what changed in
/// the words of the viewer of changes, and the group before and after in the configuration
/// file's format (zlib-compressed), so that any earlier version can be exported and imported
/// again. The table is the program's own; the middleware never reads it. InnoDB, so that a
/// cluster replicates it and a save writes it in its own transaction.
class CCfgHistory
{
public:
    static const char* const kTable;
    static const char* const kCreate;
    /// The most a note may hold, in bytes: what its column holds.
    static constexpr std::size_t kNoteBytes = 65535;

    /// One row as a list shows it.
    struct Entry
    {
        long long id = 0;
        std::string time; // the server's clock, "yyyy-MM-dd HH:mm:ss"
        std::string account;
        std::string host;
        std::string osUser;
        std::string dataSource;
        std::string group; // the group's key: "middleware", "device", "lines"
        std::string kind;
        /// The first line of the changes, and how many lines there are.
        std::string summary;
        int changeCount = 0;
        std::string note;
    };

    /// What a list shows: every condition left empty (or 0) holds for any row.
    struct Filter
    {
        std::string group;
        std::string since; // "yyyy-MM-dd"
        int limit = 0;
    };

    /// An SQL expression: 1 when the table is there.
    static std::string Exists();
    /// Makes the table where it is missing; false, with `error` saying what to grant, when
    /// the account may not.
    static bool Ensure(IOtlConnection& db, std::string& error);
    /// `cfg`'s `group` as an entry keeps it: a backup file of that group, compressed, as an
    /// SQL literal.
    static std::string VersionLiteral(const CCfgData& cfg, CfgGroup group, const std::string& dataSource);
    /// The INSERT of the entry of a write of `group` that turns `before` into `after`, whose
    /// versions (of VersionLiteral) are `beforeVersion` and `afterVersion`.
    static SqlStatement EntryStatement(IOtlConnection& db, CfgGroup group, const CfgWriteReason& reason,
                                       const CCfgData& before, const CCfgData& after,
                                       const std::string& beforeVersion, const std::string& afterVersion);

    /// Gives entry `id`, which must be the account's own, the note `note` (none when empty).
    static bool SetNote(IOtlConnection& db, long long id, const std::string& note, std::string& error);
    /// Why `note` cannot be kept; empty when it can.
    static std::string NoteRefusal(const std::string& note);

    /// The rows `filter` lets through, newest first.
    static bool List(IOtlConnection& db, const Filter& filter, std::vector<Entry>& entries,
                     std::string& error);
    /// The list of changes of entry `id`.
    static bool Changes(IOtlConnection& db, long long id, std::string& changes, std::string& error);
    /// The group of entry `id` as it was before the write (or after it), as a configuration
    /// file (a backup of that group) that an import takes.
    static bool Version(IOtlConnection& db, long long id, bool after, QByteArray& file, std::string& error);
};
