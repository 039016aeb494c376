#pragma once

#include "config/database/CCfgHistory.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

/// The change history of the database, newest first: time, account, machine, group, kind,
/// the first change, the note. The list is narrowed by group and by a text (a person, a
/// machine, a record); the chosen entry's changes show below it. 恢复到修改前 and 恢复到修改后
/// take its group as it was on to the import, which shows what it would change and asks;
/// 关闭 and Escape leave.
class CDialogHistory : public QDialog
{
    Q_OBJECT

public:
    /// `changesOf` gives the full list of changes of an entry, by its number.
    CDialogHistory(std::vector<CCfgHistory::Entry> entries, std::function<std::string(long long)> changesOf,
                   QWidget* parent = nullptr);

    /// The entry chosen; 0 when none.
    long long ChosenId() const;
    /// Whether the group as the write left it is to be restored, rather than as it found it.
    bool RestoresAfter() const { return m_after; }

private:
    void ApplyFilter();
    void ShowChanges();
    void Restore(bool after);

    std::vector<CCfgHistory::Entry> m_entries;
    std::function<std::string(long long)> m_changesOf;
    QLineEdit* m_filter;
    QComboBox* m_group;
    QTableWidget* m_table;
    QPlainTextEdit* m_changes;
    bool m_after = false;
};
