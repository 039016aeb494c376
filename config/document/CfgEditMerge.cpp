/*
 * Merges one group's edits onto a store read afresh from the database. KeepCfgEdits walks the
 * settings catalogue and each record table of the group, compares the edited store with the store
 * the edits began from, and copies onto the read store only what differs. Settings are compared
 * one by one, but record lists are compared whole and in order by SameList, which relies on
 * SameRecord field by field. So one changed record replaces that entire list in the read store.
 */
#include "config/document/CfgEditMerge.h"

#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/CfgSettings.h"

#include <vector>

namespace {

template <class Record> bool SameRecord(const RecordTable<Record>& table, const Record& a, const Record& b)
{
    for (const RecordField<Record>& field : table.fields) {
        // Each field is compared through its text getter when it has one, otherwise through its
        // number member, otherwise through its flag member.
        const bool same = field.text     ? field.text(a) == field.text(b)
                          : field.number ? a.*(field.number) == b.*(field.number)
                                         : a.*(field.flag) == b.*(field.flag);
        if (!same)
            return false;
    }
    return true;
}

/// Whether the two stores hold the same list, in the same order.
template <class Record> bool SameList(const RecordTable<Record>& table, const CCfgData& a, const CCfgData& b)
{
    if (table.records.count(a) != table.records.count(b))
        return false;
    // Pointers into `a` are gathered first because forEach walks one store at a time. The counts
    // already match, so `index` stays inside `first`.
    std::vector<const Record*> first;
    table.records.forEach(a, [&first](const Record& record) { first.push_back(&record); });
    std::size_t index = 0;
    bool same = true;
    table.records.forEach(b, [&](const Record& record) {
        // Once a pair differs, `same &&` skips the comparisons that follow, though the walk itself
        // runs to the end.
        same = same && SameRecord(table, *first[index], record);
        ++index;
    });
    return same;
}

} // namespace

void KeepCfgEdits(const CCfgData& before, const CCfgData& edited, CCfgData& read, CfgGroup group)
{
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group != group)
            continue;
        if (setting.kind == SettingKind::Text) {
            if (edited.*setting.text != before.*setting.text)
                read.*setting.text = edited.*setting.text;
        } else if (edited.*setting.number != before.*setting.number) {
            read.*setting.number = edited.*setting.number;
        }
    }
    ForEachRecordTable(group, [&](const auto& table) {
        // A list that differs in any record or in order overwrites the read list whole, so a
        // colleague's change to that same list does not survive. An unchanged list stays as read.
        if (!SameList(table, before, edited))
            table.records.copy(edited, read);
    });
}
