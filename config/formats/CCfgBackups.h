#pragma once

#include "config/formats/CCfgFile.h"

#include <QString>
#include <string>
#include <vector>

struct CCfgData;

/// The backups of what saves and imports wrote over: before a group is written, the group as
/// the database held it goes to a file of its own, in the configuration-file format, in the
/// user's data folder. A file's name tells its time, group, data source and whether it is
/// lasting, so that listing them reads no file.
///
/// Kept: the newest kKept whatever their age; a lasting one for kLastingDays; any other for
/// kDays, as long as the folder stays within kRoomBytes (the oldest of those go first).
class CCfgBackups
{
public:
    static constexpr int kKept = 200;
    static constexpr int kDays = 7;
    static constexpr int kLastingDays = 30;
    static constexpr qint64 kRoomBytes = qint64(1) << 30;

    struct Entry
    {
        QString path;
        CfgBackupHeader header;
    };

    /// <user data>/Tarvex/backups.
    static QString Folder();
    /// Writes a backup of `header.group` of `cfg` into a new file, `path`, then lets go of the
    /// oldest beyond the number kept. False, with `error` saying why, when it cannot be written.
    static bool Write(const CCfgData& cfg, const CfgBackupHeader& header, QString& path, std::string& error);
    /// The backups, newest first.
    static std::vector<Entry> List();
    /// Lets go of the backups that are no longer kept, the folder holding `roomBytes` at most.
    static void Prune(qint64 roomBytes = kRoomBytes);
    /// The local time now, as a backup's header holds it.
    static std::string Now();
};
