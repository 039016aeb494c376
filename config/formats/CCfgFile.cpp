/*
 * Converts a configuration store to and from its JSON file format, and reads or writes such files
 * on disk. Writing goes through CJsonWriter. Each object's members are gathered as pairs of key
 * and writing lambda, then emitted sorted by key, with groups going through WriteGroup and lists
 * through WriteRecords, both driven by the settings catalogue and the record tables. Reading
 * parses with Qt, refuses repeated keys, checks format and version, and uses a `backup` member to
 * decide whether one group or all are expected. It then reads each group into a scratch store
 * through CJsonReader, which keeps the first error. The caller's store is replaced only after
 * every group has been read.
 */
#include "config/formats/CCfgFile.h"

#include "config/catalogue/CfgGroups.h"
#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/CfgSettings.h"
#include "config/data/CCfgData.h"
#include "config/formats/CJsonReader.h"
#include "config/formats/CJsonWriter.h"
#include "config/formats/JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace {

// A configuration of 100,000 extensions takes a few megabytes; anything this large is not one.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

/// One member of an object being written: its key and what writes its value.
using JsonMemberWrite = std::pair<const char*, std::function<void()>>;

/// Writes `members` in the order of their keys, which is the order a JSON object keeps.
void WriteMembers(std::vector<JsonMemberWrite> members, CJsonWriter& writer)
{
    // strcmp orders keys by bytes, so upper-case keys sort before lower-case ones. Each member's
    // lambda runs only once its key has been written.
    std::sort(members.begin(), members.end(), [](const JsonMemberWrite& a, const JsonMemberWrite& b) {
        return std::strcmp(a.first, b.first) < 0;
    });
    for (const auto& [key, write] : members) {
        writer.Key(key);
        write();
    }
}

/// The keys of a group's object: its settings, then its list.
std::vector<const char*> GroupKeys(CfgGroup group)
{
    std::vector<const char*> keys;
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group == group)
            keys.push_back(setting.key);
    }
    // Together these are the only keys the group's object may hold; ReadGroup hands them to
    // reader.Object, which checks the object against them.
    ForEachRecordTable(group, [&keys](const auto& table) { keys.push_back(table.list); });
    return keys;
}

bool ReadSettings(const QJsonObject& object, CfgGroup group, CJsonReader& reader, CCfgData& cfg)
{
    const std::string path = CfgGroupKey(group);
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group != group)
            continue;
        const QJsonValue value = object.value(JsonKey(setting.key));
        const std::string where = JsonMember(path, setting.key);
        // The first setting that fails stops the whole group, and the reader keeps the message
        // that FromJson later copies into `error`.
        if (setting.kind == SettingKind::Text ? !reader.Text(value, where, cfg.*setting.text)
                                              : !reader.Integer(value, where, cfg.*setting.number))
            return false;
    }
    return true;
}

template <class Record>
void WriteRecords(const RecordTable<Record>& table, const CCfgData& cfg, const std::string& path,
                  CJsonWriter& writer)
{
    // Every record has the same keys: put them in the object's order once.
    std::vector<const RecordField<Record>*> fields;
    for (const RecordField<Record>& field : table.fields)
        fields.push_back(&field);
    // Every record has the same fields, so the pointers are sorted by file key once rather than
    // once per record.
    std::sort(fields.begin(), fields.end(), [](const RecordField<Record>* a, const RecordField<Record>* b) {
        return std::strcmp(a->InFile(), b->InFile()) < 0;
    });
    writer.BeginArray();
    std::size_t index = 0;
    // Only the records RecordsShown yields for the table are written, in the order it yields them.
    for (const Record& record : RecordsShown(table, cfg)) {
        // The element path is built only when the writer asks for it to name an error. `index` is
        // captured by value before the increment, so each closure names its own record.
        const auto where = [&path, index] { return JsonElement(path, static_cast<qsizetype>(index)); };
        ++index;
        // A bare table writes each record as the text of its first field alone, not as an object,
        // and ReadRecords reads it back through that same field.
        if (table.bareInFile) {
            writer.Text(table.fields.front().text(record), where);
            continue;
        }
        writer.BeginObject();
        for (const RecordField<Record>* field : fields) {
            writer.Key(field->InFile());
            // Visit hands the field's value to the callback for the field's kind, so text, number
            // and flag each reach the matching writer call.
            field->Visit(
                record,
                [&](const std::string& text) {
                    writer.Text(text, [&] { return JsonMember(where(), field->InFile()); });
                },
                [&writer](int number) { writer.Number(number); },
                [&writer](bool flag) { writer.Flag(flag); });
        }
        writer.EndObject();
    }
    writer.EndArray();
}

/// Remembers the ids of a list, to refuse one given twice: the table's key would refuse the
/// second row in the middle of the save.
class CIdSet
{
public:
    explicit CIdSet(const char* what) : m_what(what) {}

    // Add is true only for an id not seen before; otherwise it returns what reader.Fail gives.
    bool Add(int id, const std::string& path, CJsonReader& reader)
    {
        // On a duplicate, emplace leaves the first path in place, so the message names both where
        // the id appears now and where it was first seen. For example, ids 5, 7, 5 fail on the
        // third element, naming the first.
        const auto [found, added] = m_paths.emplace(id, path);
        return added || reader.Fail(path, std::string(m_what) + " " + std::to_string(id) + " 重复（已见于 " +
                                              found->second + "）");
    }

private:
    const char* m_what;
    std::unordered_map<int, std::string> m_paths;
};

template <class Record>
bool ReadField(const RecordField<Record>& field, const QJsonValue& value, const std::string& where,
               CJsonReader& reader, Record& record)
{
    return field.Take(
        record,
        [&](std::string& text) {
            // field.room limits bytes inside reader.Text. A non-zero roomChars also limits
            // characters as QString counts them, in UTF-16 units. So ten Chinese characters take
            // 30 bytes in UTF-8 but count as 10 here.
            if (!reader.Text(value, where, text, field.room))
                return false;
            const auto characters = static_cast<std::size_t>(QString::fromStdString(text).size());
            return field.roomChars == 0 || characters <= field.roomChars ||
                   reader.Fail(where, "有 " + std::to_string(characters) + " 个字符，超过了该字段可存放的 " +
                                          std::to_string(field.roomChars) + " 个字符");
        },
        [&](int& number) { return reader.Integer(value, where, number); },
        [&](bool& flag) { return reader.Flag(value, where, flag); });
}

template <class Record>
bool ReadRecords(const RecordTable<Record>& table, const QJsonValue& value, const std::string& path,
                 CJsonReader& reader, CCfgData& cfg)
{
    QJsonArray array;
    if (!reader.Array(value, path, array))
        return false;
    std::vector<const char*> keys;
    for (const RecordField<Record>& field : table.fields)
        keys.push_back(field.InFile());
    // A table without a uniqueId gets an empty name, and the set is then never used because
    // `uniqueId` stays null.
    CIdSet ids(table.uniqueId ? table.uniqueId : "");
    const RecordField<Record>* uniqueId = table.uniqueId ? IdField(table) : nullptr;
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype index = 0; index < array.size(); ++index) {
        const std::string where = JsonElement(path, index);
        Record record{};
        if (table.bareInFile) {
            if (!ReadField(table.fields.front(), array.at(index), where, reader, record))
                return false;
            records.push_back(std::move(record));
            continue;
        }
        QJsonObject object;
        // Each element is checked against the fields' file keys before any of its fields is read.
        if (!reader.Object(array.at(index), where, keys, object))
            return false;
        for (const RecordField<Record>& field : table.fields) {
            const std::string at = JsonMember(where, field.InFile());
            if (!ReadField(field, object.value(JsonKey(field.InFile())), at, reader, record))
                return false;
            // The id is checked just after its own field is read, so record.*field.number already
            // holds it. `uniqueId` points into table.fields, which is why comparing addresses
            // picks out that one field.
            if (&field == uniqueId && !ids.Add(record.*field.number, at, reader))
                return false;
        }
        records.push_back(std::move(record));
    }
    // The list is assigned only after the whole array has read cleanly, so a failure part-way
    // leaves this list of `cfg` as it was.
    table.records.assign(cfg, std::move(records));
    return true;
}

/// A group's object: its settings and its lists.
void WriteGroup(CfgGroup group, const CCfgData& cfg, CJsonWriter& writer)
{
    const std::string path = CfgGroupKey(group);
    std::vector<JsonMemberWrite> members;
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group != group)
            continue;
        // Each setting becomes a member whose lambda runs later, inside WriteMembers, while `path`
        // and `writer` are still alive.
        members.emplace_back(setting.key, [&cfg, &setting, &path, &writer] {
            if (setting.kind == SettingKind::Text)
                writer.Text(cfg.*setting.text, [&] { return JsonMember(path, setting.key); });
            else
                writer.Number(cfg.*setting.number);
        });
    }
    // Lists join the settings as members, so after sorting they fall among the setting keys by
    // name rather than after them.
    ForEachRecordTable(group, [&](const auto& table) {
        members.emplace_back(table.list, [&cfg, &table, &path, &writer] {
            WriteRecords(table, cfg, JsonMember(path, table.list), writer);
        });
    });
    writer.BeginObject();
    WriteMembers(std::move(members), writer);
    writer.EndObject();
}

bool ReadGroup(CfgGroup group, const QJsonValue& value, CJsonReader& reader, CCfgData& cfg)
{
    const char* path = CfgGroupKey(group);
    std::vector<const char*> keys = GroupKeys(group);
    QJsonObject object;
    // Settings are read before lists, and the first failure of either kind stops the group.
    if (!reader.Object(value, path, keys, object) || !ReadSettings(object, group, reader, cfg))
        return false;
    bool read = true;
    ForEachRecordTable(group, [&](const auto& table) {
        // `read &&` skips the remaining tables once one fails, leaving the reader's first error in
        // place.
        read = read && ReadRecords(table, object.value(JsonKey(table.list)), JsonMember(path, table.list),
                                   reader, cfg);
    });
    return read;
}

/// What every file starts with: its format and version.
std::vector<JsonMemberWrite> FileHead(CJsonWriter& writer)
{
    // These two members are sorted along with the group keys. A full file therefore orders its
    // keys as device, format, lines, middleware, version, so the head is not necessarily first.
    return {{"format", [&writer] { writer.Text(CCfgFile::kFormat, [] { return std::string("format"); }); }},
            {"version", [&writer] { writer.Number(CCfgFile::kVersion); }}};
}

/// The document's bytes, or false with the writer's error.
bool Finished(CJsonWriter& writer, QByteArray& json, std::string& error)
{
    // Any error the writer recorded refuses the whole document; the bytes are taken only when
    // there is none.
    if (!writer.Error().empty()) {
        error = writer.Error();
        return false;
    }
    json = writer.Finish();
    return true;
}

} // namespace

const char* const CCfgFile::kFormat = "tarvex-configuration";

bool CCfgFile::ToJson(const CCfgData& cfg, QByteArray& json, std::string& error)
{
    CJsonWriter writer;
    std::vector<JsonMemberWrite> members = FileHead(writer);
    for (CfgGroup group : kCfgGroups)
        members.emplace_back(CfgGroupKey(group), [group, &cfg, &writer] { WriteGroup(group, cfg, writer); });
    WriteMembers(std::move(members), writer);
    return Finished(writer, json, error);
}

bool CCfgFile::BackupToJson(const CCfgData& cfg, const CfgBackupHeader& header, QByteArray& json,
                            std::string& error)
{
    CJsonWriter writer;
    std::vector<JsonMemberWrite> members = FileHead(writer);
    // The header's own keys sort as dataSource, group, time. `lasting` is not written here,
    // because the file name carries it.
    members.emplace_back("backup", [&writer, &header] {
        writer.BeginObject();
        WriteMembers(
            {{"dataSource",
              [&writer, &header] {
                  writer.Text(header.dataSource, [] { return std::string("backup.dataSource"); });
              }},
             {"time",
              [&writer, &header] { writer.Text(header.time, [] { return std::string("backup.time"); }); }},
             {"group",
              [&writer, &header] {
                  writer.Text(CfgGroupKey(header.group), [] { return std::string("backup.group"); });
              }}},
            writer);
        writer.EndObject();
    });
    // A backup writes only its header's group, under that group's key.
    members.emplace_back(CfgGroupKey(header.group),
                         [&writer, &header, &cfg] { WriteGroup(header.group, cfg, writer); });
    WriteMembers(std::move(members), writer);
    return Finished(writer, json, error);
}

bool CCfgFile::FromJson(const QByteArray& json, CCfgData& cfg, std::string& error, CfgFileContents* contents)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // JsonPosition turns the byte offset Qt reports into a position for the message.
    if (parseError.error != QJsonParseError::NoError) {
        error = JsonPosition(json, parseError.offset) + "：不是有效的 JSON（" +
                parseError.errorString().toStdString() + "）";
        return false;
    }
    std::string repeated;
    qsizetype offset = 0;
    // The parsed document keeps only one value for a repeated key, so repeats are looked for in
    // the raw bytes before the document is used.
    if (FindRepeatedJsonKey(json, repeated, offset)) {
        error = JsonPosition(json, offset) + "：键 \"" + repeated + "\" 在同一对象中出现了两次";
        return false;
    }

    CJsonReader reader;
    const QJsonObject root = document.object();
    std::string format;
    int version = 0;
    if (!document.isObject()) {
        error = "文件内容应为一个 JSON 对象";
        return false;
    }
    // A missing, mistyped or different format always gets the same message, whatever the reader
    // recorded.
    if (!root.contains(JsonKey("format")) || !reader.Text(root.value(JsonKey("format")), "format", format) ||
        format != kFormat) {
        error = std::string("不是 Tarvex 配置文件（缺少 \"format\": \"") + kFormat + "\"）";
        return false;
    }
    if (!root.contains(JsonKey("version")) ||
        !reader.Integer(root.value(JsonKey("version")), "version", version)) {
        // A version that is present but not an integer keeps the reader's message; a missing one
        // gets a message of its own.
        error = reader.Error().empty() ? "缺少格式版本 \"version\"" : reader.Error();
        return false;
    }
    // Only kVersion is accepted, and any other number is refused with both versions named.
    if (version != kVersion) {
        error = "version：文件格式版本 " + std::to_string(version) + " 不受支持（本程序读写版本 " +
                std::to_string(kVersion) + "）";
        return false;
    }

    CfgFileContents held;
    std::vector<const char*> keys = {"format", "version"};
    // The presence of `backup` decides which group keys the root may hold: only the named group in
    // a backup, otherwise every group in kCfgGroups.
    if (root.contains(JsonKey("backup"))) {
        // A backup holds the one group its header names.
        QJsonObject header;
        CfgBackupHeader backup;
        std::string group;
        if (!reader.Object(root.value(JsonKey("backup")), "backup", {"dataSource", "time", "group"},
                           header) ||
            !reader.Text(header.value(JsonKey("dataSource")), "backup.dataSource", backup.dataSource) ||
            !reader.Text(header.value(JsonKey("time")), "backup.time", backup.time) ||
            !reader.Text(header.value(JsonKey("group")), "backup.group", group)) {
            error = reader.Error();
            return false;
        }
        const auto named = std::find_if(kCfgGroups.begin(), kCfgGroups.end(),
                                        [&group](CfgGroup each) { return group == CfgGroupKey(each); });
        if (named == kCfgGroups.end()) {
            error = "backup.group：\"" + group + "\" 不是配置组（应为 middleware、device 或 lines）";
            return false;
        }
        backup.group = *named;
        held.groups = {backup.group};
        held.backup = backup;
        keys.push_back("backup");
    } else {
        held.groups.assign(kCfgGroups.begin(), kCfgGroups.end());
    }
    for (CfgGroup group : held.groups)
        keys.push_back(CfgGroupKey(group));

    // Groups are read into a scratch store, so `cfg` is left untouched on any failure. In a
    // backup, the groups not held keep CCfgData's defaults.
    CCfgData read;
    QJsonObject checked;
    // The root is checked only once the allowed group keys are known, so a backup carrying another
    // group's object is refused here.
    if (!reader.Object(root, "文件", keys, checked)) {
        error = reader.Error();
        return false;
    }
    for (CfgGroup group : held.groups) {
        const QJsonValue value = root.value(JsonKey(CfgGroupKey(group)));
        if (!ReadGroup(group, value, reader, read)) {
            error = reader.Error();
            return false;
        }
    }
    cfg = std::move(read);
    // `contents` is filled only on success, and only when a caller asked for it.
    if (contents)
        *contents = std::move(held);
    return true;
}

bool CCfgFile::Write(const CCfgData& cfg, const QString& path, std::string& error)
{
    QByteArray json;
    return ToJson(cfg, json, error) && WriteBytes(json, path, error);
}

bool CCfgFile::WriteBytes(const QByteArray& json, const QString& path, std::string& error)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failure at any
    // step leaves the old file as it was. The owner-only permission is set before any bytes are
    // written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(json) != json.size() || !file.commit()) {
        error = "无法写入文件 " + path.toStdString() + "：" + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool CCfgFile::Read(const QString& path, CCfgData& cfg, std::string& error, CfgFileContents* contents)
{
    const QFileInfo info(path);
    QFile file(path);
    // The reason given is the first check that fails: the file is absent, then not a regular file,
    // then whatever the open reported.
    if (!info.exists() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const std::string reason = !info.exists()   ? "文件不存在"
                                   : !info.isFile() ? "不是普通文件"
                                                    : file.errorString().toStdString();
        error = "无法读取文件 " + path.toStdString() + "：" + reason;
        return false;
    }
    // The size is checked before readAll, so an oversized file is refused without being loaded
    // into memory.
    if (file.size() > kMaxFileBytes) {
        error =
            "文件 " + path.toStdString() + " 过大（" + std::to_string(file.size()) + " 字节），不是配置文件";
        return false;
    }
    const QByteArray json = file.readAll();
    if (!FromJson(json, cfg, error, contents)) {
        // FromJson's message, which already says where, is prefixed with the file's path.
        error = "配置文件 " + path.toStdString() + " 无效，" + error;
        return false;
    }
    return true;
}
