#include "config/catalogue/CfgLineRules.h"

#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/MessageList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

/// The ids of a list that other records name, and what the user calls one of its records.
struct NamedList
{
    const char* caption;
    std::unordered_set<int> ids;
};

using NamedLists = std::map<std::string, NamedList>;

/// Whether the records of `table` are told by their ids rather than by their places.
template <class Record> const RecordField<Record>* NamingId(const RecordTable<Record>& table)
{
    return table.uniqueId ? IdField(table) : nullptr;
}

/// A record among others of its list: "3" by its id, or "第 3 条" by its place.
template <class Record>
std::string ShortName(const RecordTable<Record>& table, const Record& record, std::size_t index)
{
    if (const RecordField<Record>* id = NamingId(table))
        return std::to_string(record.*(id->number));
    return "第 " + std::to_string(index + 1) + " 条";
}

/// How a problem names its record: "中继项 3", "中继匹配第 3 条".
template <class Record>
std::string RecordName(const RecordTable<Record>& table, const Record& record, std::size_t index)
{
    return std::string(table.caption) + (NamingId(table) ? " " : "") + ShortName(table, record, index);
}

/// The rules every field declares: a reference to a record of another list, and a number
/// chosen from a field's options (one from the database is kept, and shown as a problem).
template <class Record>
void CheckFields(const RecordTable<Record>& table, const Record& record, std::size_t index,
                 const NamedLists& lists, std::vector<CfgProblem>& problems)
{
    for (const RecordField<Record>& field : table.fields) {
        if (field.kind != FieldKind::Number)
            continue;
        const int value = record.*(field.number);
        if (field.refersTo && value != field.refersToNone) {
            const NamedList& named = lists.at(field.refersTo);
            if (named.ids.count(value) == 0)
                problems.push_back({table.list, index, field.column,
                                    RecordName(table, record, index) + "：" + named.caption + " " +
                                        std::to_string(value) + " 不存在"});
        }
        if (!field.options.empty() && std::find(field.options.begin(), field.options.end(),
                                                std::to_string(value)) == field.options.end())
            problems.push_back({table.list, index, field.column,
                                RecordName(table, record, index) + "：" + field.label + " " +
                                    std::to_string(value) + " 不是 " + MessageList(field.options) + " 之一"});
    }
}

/// A trunk item is a digital trunk (its span given, no SIP account) or a SIP trunk (a SIP
/// account, span -1), never both and never neither.
void CheckTrunkKind(const tagTRUNK_ITEM& item, std::size_t index, std::vector<CfgProblem>& problems)
{
    const bool digital = item.span >= 0;
    const bool sip = item.sip_user != -1;
    if (digital == sip) {
        const std::string name = RecordName(TrunkItemTable(), item, index);
        problems.push_back(
            {TrunkItemTable().list, index, "span",
             digital
                 ? name + "：既是数字中继（数字中继口 " + std::to_string(item.span) +
                       "）又是 SIP 中继（SIP账号ID " + std::to_string(item.sip_user) + "），不用的一项应填 -1"
                 : name + "：既不是数字中继也不是 SIP 中继（数字中继口和 SIP账号ID 都是 -1）"});
    }
}

/// Two match rules of the same prefix, caller and priority: which the middleware takes first
/// is not said anywhere.
class AmbiguousMatches
{
public:
    void Check(const tagTRUNK_MATCH& match, std::size_t index, std::vector<CfgProblem>& problems)
    {
        std::string key = match.prefix;
        key.append(1, '\0').append(match.caller).append(1, '\0').append(std::to_string(match.priority));
        const auto [first, isNew] = m_first.emplace(std::move(key), index);
        if (!isNew)
            problems.push_back({TrunkMatchTable().list, index, "priority",
                                RecordName(TrunkMatchTable(), match, index) + "：与第 " +
                                    std::to_string(first->second + 1) +
                                    " 条的字冠、透传号码和优先级都相同，不确定哪条先用"});
    }

private:
    std::unordered_map<std::string, std::size_t> m_first;
};

} // namespace

std::vector<CfgProblem> CheckLines(const CCfgData& cfg)
{
    NamedLists lists;
    ForEachRecordTable(CfgGroup::Lines, [&](const auto& table) {
        if (const auto* id = IdField(table)) {
            NamedList& named = lists[table.list];
            named.caption = table.caption;
            table.records.forEach(cfg, [&](const auto& record) { named.ids.insert(record.*(id->number)); });
        }
    });
    std::vector<CfgProblem> problems;
    AmbiguousMatches ambiguous;
    ForEachRecordTable(CfgGroup::Lines, [&](const auto& table) {
        std::size_t index = 0;
        table.records.forEach(cfg, [&](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            CheckFields(table, record, index, lists, problems);
            if constexpr (std::is_same_v<Record, tagTRUNK_ITEM>)
                CheckTrunkKind(record, index, problems);
            if constexpr (std::is_same_v<Record, tagTRUNK_MATCH>)
                ambiguous.Check(record, index, problems);
            ++index;
        });
    });
    return problems;
}

std::vector<std::string> UsesOf(const CCfgData& cfg, const char* list, const std::set<int>& ids)
{
    const char* caption = nullptr;
    // By the id named: the records of each list that name it, that list's words first.
    std::map<int, std::map<std::string, std::vector<std::string>>> users;
    ForEachRecordTable(CfgGroup::Lines, [&](const auto& table) {
        if (std::strcmp(table.list, list) == 0)
            caption = table.caption;
        const std::string naming = std::string(table.caption) + (NamingId(table) ? " " : "");
        for (const auto& field : table.fields) {
            if (!field.refersTo || std::strcmp(field.refersTo, list) != 0)
                continue;
            std::size_t index = 0;
            table.records.forEach(cfg, [&](const auto& record) {
                const int value = record.*(field.number);
                if (value != field.refersToNone && ids.count(value) != 0)
                    users[value][naming].push_back(ShortName(table, record, index));
                ++index;
            });
        }
    });
    std::vector<std::string> lines;
    for (const auto& [id, byList] : users) {
        std::vector<std::string> named;
        for (const auto& [naming, names] : byList)
            named.push_back(naming + MessageList(names));
        lines.push_back(MessageList(named) + " 使用 " + caption + " " + std::to_string(id));
    }
    return lines;
}

std::string UsesWarning(const std::vector<std::string>& uses)
{
    std::string text;
    for (const std::string& use : uses)
        text += use + "\r\n";
    return text + "删除后它们指向不存在的记录，按它们呼出的呼叫会失败。";
}

std::string ProblemsText(const std::vector<CfgProblem>& problems, std::size_t most)
{
    std::string text = std::to_string(problems.size()) + " 处问题：";
    for (std::size_t index = 0; index < problems.size() && index < most; ++index)
        text += "\r\n" + problems[index].text;
    if (problems.size() > most)
        text += "\r\n……另有 " + std::to_string(problems.size() - most) + " 处";
    return text;
}
