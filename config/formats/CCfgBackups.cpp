/*
 * Names, writes, lists and prunes backup files of configuration groups, kept in one folder under
 * the user's generic data location. Everything a listing needs is held in the file name, which
 * FileName builds and FromFileName parses back, so List opens no file. Write serialises one group
 * through CCfgFile, stores it under that name and then calls Prune. Prune walks the listing newest
 * first and removes each file the keep rules no longer cover.
 */
#include "config/formats/CCfgBackups.h"

#include "config/catalogue/CfgGroups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".backup.json");
// Both formats carry milliseconds, so backups a few milliseconds apart still get distinct names.
const char* const kTimeFormat = "yyyy-MM-ddTHH:mm:ss.zzz";
// In a file's name: sorts as the time does.
const QString kNameTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// After the group in a lasting backup's name; a data source's name, percent-encoded, never
// holds a '+'.
const QString kLasting = QStringLiteral("+lasting");

/// "<time>_<group>[+lasting]_<data source, percent-encoded>.backup.json".
QString FileName(const CfgBackupHeader& header)
{
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(header.time), QString::fromLatin1(kTimeFormat));
    // For example, a lasting backup of the group keyed `device` from data source `a b` becomes
    // `<time>_device+lasting_a%20b.backup.json`. Percent-encoding leaves '_' as it is, which is
    // why the data source may hold one.
    return time.toString(kNameTimeFormat) + QLatin1Char('_') +
           QString::fromLatin1(CfgGroupKey(header.group)) + (header.lasting ? kLasting : QString()) +
           QLatin1Char('_') +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(header.dataSource))) + kSuffix;
}

bool FromFileName(const QString& name, CfgBackupHeader& header)
{
    if (!name.endsWith(kSuffix))
        return false;
    // The time and the group hold no '_'; the data source may.
    const QString stem = name.chopped(kSuffix.size());
    const qsizetype first = stem.indexOf(QLatin1Char('_'));
    // Only the first two underscores split the name; everything after the second belongs to the
    // data source.
    const qsizetype second = first < 0 ? -1 : stem.indexOf(QLatin1Char('_'), first + 1);
    if (second < 0)
        return false;
    QStringList parts = {stem.left(first), stem.mid(first + 1, second - first - 1), stem.mid(second + 1)};
    // The `+lasting` mark is taken off before the group key is matched, since no group key carries
    // it.
    header.lasting = parts[1].endsWith(kLasting);
    if (header.lasting)
        parts[1].chop(kLasting.size());
    const QDateTime time = QDateTime::fromString(parts[0], kNameTimeFormat);
    const auto group = std::find_if(kCfgGroups.begin(), kCfgGroups.end(), [&parts](CfgGroup each) {
        return parts[1] == QLatin1String(CfgGroupKey(each));
    });
    // A name whose time does not parse, or whose group key is unknown, is not taken for a backup,
    // so List leaves it out and Prune never removes it.
    if (!time.isValid() || group == kCfgGroups.end())
        return false;
    // The header's time is rebuilt from the name in the header format, keeping the milliseconds
    // the name holds.
    header.time = time.toString(QString::fromLatin1(kTimeFormat)).toStdString();
    header.group = *group;
    header.dataSource = QUrl::fromPercentEncoding(parts[2].toLatin1()).toStdString();
    return true;
}

} // namespace

QString CCfgBackups::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tarvex/backups");
}

std::string CCfgBackups::Now()
{
    // Local time with milliseconds, in the format that FileName and FromFileName convert.
    return QDateTime::currentDateTime().toString(QString::fromLatin1(kTimeFormat)).toStdString();
}

bool CCfgBackups::Write(const CCfgData& cfg, const CfgBackupHeader& header, QString& path, std::string& error)
{
    QByteArray json;
    if (!CCfgFile::BackupToJson(cfg, header, json, error)) {
        error = "无法备份" + CfgGroupName(header.group) + "：" + error;
        return false;
    }
    const QDir folder(Folder());
    // mkpath creates the folder and any missing parents, and it also succeeds when the folder is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        error = "无法创建备份文件夹 " + Folder().toStdString();
        return false;
    }
    path = folder.filePath(FileName(header));
    if (!CCfgFile::WriteBytes(json, path, error))
        return false;
    // Pruning runs after each successful write with the default room, so this write may remove
    // older backups.
    Prune();
    return true;
}

void CCfgBackups::Prune(qint64 roomBytes)
{
    const QDir folder(Folder());
    const QDateTime now = QDateTime::currentDateTime();
    qint64 held = 0;
    int index = 0;
    for (const Entry& entry : List()) {
        const QDateTime time = QDateTime::fromString(QString::fromStdString(entry.header.time),
                                                     QString::fromLatin1(kTimeFormat));
        const qint64 size = QFileInfo(entry.path).size();
        // Because entries come newest first, `index` keeps the newest kKept whatever their age. A
        // lasting backup is kept while younger than kLastingDays. Any other is kept while younger
        // than kDays, and only if the sizes already kept plus its own fit in roomBytes. Every kept
        // file counts toward `held`, so the oldest young backups go first. For example, with 1 GiB
        // of room and the newest 200 holding 900 MiB, a 150 MiB backup from three days ago is
        // removed.
        const bool kept = index++ < kKept || (entry.header.lasting && time.addDays(kLastingDays) > now) ||
                          (time.addDays(kDays) > now && held + size <= roomBytes);
        if (kept)
            held += size;
        else
            QFile::remove(entry.path);
    }
}

std::vector<CCfgBackups::Entry> CCfgBackups::List()
{
    const QDir folder(Folder());
    std::vector<Entry> entries;
    // Names begin with the time in a format that sorts as time does, so descending name order is
    // newest first.
    const QStringList names =
        folder.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        Entry entry;
        if (FromFileName(name, entry.header)) {
            entry.path = folder.filePath(name);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}
