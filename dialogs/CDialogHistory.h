#pragma once

#include "config/database/CCfgHistory.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

/// The change history of the database, newest first: time, account, machine, group, kind,
/// the first change, the note. The list is narrowed by group and by a text (a person, a
/// machine, a record); the chosen entry's changes show below it. 恢复到修改前 and 恢复到修改后
/// take its group as it was on to the import, which shows what it would change and asks;
/// 关闭 and Escape leave. A note can be added to one's own entries afterwards.
class CDialogHistory : public QDialog
{
    Q_OBJECT

public:
    /// What the dialog asks of the database beyond the list.
    struct Source
    {
        /// The full list of changes of an entry, by its number.
        std::function<std::string(long long id)> changesOf;
        /// Stores the note of an entry; empty when done, otherwise why not.
        std::function<std::string(long long id, const std::string& note)> saveNote;
        /// The database account the window is logged in as: its entries take notes.
        std::string account;
    };

    CDialogHistory(std::vector<CCfgHistory::Entry> entries, Source source, QWidget* parent = nullptr);

    /// The entry chosen; 0 when none.
    long long ChosenId() const;
    /// Whether the group as the write left it is to be restored, rather than as it found it.
    bool RestoresAfter() const { return m_after; }

protected:
    /// Enter in the note saves it, rather than closing the dialog with what was typed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyFilter();
    void ShowChanges();
    void Restore(bool after);
    void SaveNote();

    std::vector<CCfgHistory::Entry> m_entries;
    Source m_source;
    QLineEdit* m_note;
    QPushButton* m_saveNote;
    QLineEdit* m_filter;
    QComboBox* m_group;
    QTableWidget* m_table;
    QPlainTextEdit* m_changes;
    bool m_after = false;
};
