/*
 * Builds the change-history window from a list of entries handed in whole, with one table row per
 * entry in the order given, and lets the user narrow, inspect, annotate and pick one. Table rows
 * and m_entries share indices, so every handler maps the current row straight back to its entry;
 * filtering only hides rows and never removes them. Change details and note saving go through the
 * Source callbacks. A restore only records which side was asked for and accepts, so the caller
 * reads ChosenId and RestoresAfter once the dialog returns.
 */
#include "dialogs/CDialogHistory.h"

#include "config/catalogue/CfgGroups.h"
#include "controls/CDialogUnits.h"
#include "controls/UserMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// Shows a group by its display name when the key matches one of kCfgGroups; any other key is shown
// as it is stored.
QString GroupName(const std::string& key)
{
    for (CfgGroup group : kCfgGroups) {
        if (key == CfgGroupKey(group))
            return FromStd(CfgGroupName(group));
    }
    return FromStd(key);
}

QPushButton* NewButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The table is filled once here and never rebuilt, so row i stays entry i for the dialog's whole
// life.
CDialogHistory::CDialogHistory(std::vector<CCfgHistory::Entry> entries, Source source, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)), m_source(std::move(source)),
      m_note(new QLineEdit(this)),
      m_saveNote(NewButton(QStringLiteral("保存备注(&O)"), QStringLiteral("btnSaveNote"), this)),
      m_filter(new QLineEdit(this)), m_group(new QComboBox(this)), m_table(new QTableWidget(this)),
      m_changes(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("CDialogHistory"));
    setWindowTitle(QStringLiteral("修改历史"));

    // With no entries the heading explains what the history records, since the table would
    // otherwise stand empty.
    auto* heading = new QLabel(
        m_entries.empty() ? QStringLiteral("修改历史中还没有记录。每次保存、导入或恢复写入一组配置时，"
                                           "数据库都会记下谁、何时、从哪台机器、改了什么。")
                          : QStringLiteral("数据库中每次写入配置组的记录，最新的在前："),
        this);
    heading->setObjectName(QStringLiteral("labelHistory"));
    heading->setWordWrap(true);

    m_filter->setObjectName(QStringLiteral("editHistoryFilter"));
    m_filter->setPlaceholderText(QStringLiteral("账户、机器、号码、备注..."));
    m_filter->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(QStringLiteral("查找(&F)："), this);
    filterLabel->setBuddy(m_filter);
    m_group->setObjectName(QStringLiteral("comboHistoryGroup"));
    // The 全部 item carries an empty key, which ApplyFilter reads as no group filter; every other
    // item carries the group's key, compared against each entry's group.
    m_group->addItem(QStringLiteral("全部"), QString());
    for (CfgGroup group : kCfgGroups)
        m_group->addItem(FromStd(CfgGroupName(group)), QString::fromLatin1(CfgGroupKey(group)));
    auto* groupLabel = new QLabel(QStringLiteral("配置组(&G)："), this);
    groupLabel->setBuddy(m_group);

    m_table->setObjectName(QStringLiteral("tableHistory"));
    const QStringList headings = {QStringLiteral("时间"),         QStringLiteral("账户"),
                                  QStringLiteral("机器（用户）"), QStringLiteral("配置组"),
                                  QStringLiteral("类型"),         QStringLiteral("修改"),
                                  QStringLiteral("备注")};
    // The note must stay the last column, because SaveNote writes the new note into column
    // columnCount() - 1.
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(int(m_entries.size()));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        const CCfgHistory::Entry& entry = m_entries[row];
        QString changes = FromStd(entry.summary);
        // For example, summary "A" with changeCount 3 shows "A（共 3 处）"; with a single change only
        // the summary appears.
        if (entry.changeCount > 1)
            changes += QStringLiteral("（共 %1 处）").arg(entry.changeCount);
        const QStringList cells = {FromStd(entry.time),
                                   FromStd(entry.account),
                                   FromStd(entry.host) + QStringLiteral("（") + FromStd(entry.osUser) +
                                       QStringLiteral("）"),
                                   GroupName(entry.group),
                                   FromStd(entry.kind),
                                   changes,
                                   FromStd(entry.note)};
        // Every cell gets an item, which ApplyFilter relies on when it reads the text of each cell
        // without a null check.
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(int(row), column, new QTableWidgetItem(cells[column]));
    }
    m_table->resizeColumnsToContents();

    m_changes->setObjectName(QStringLiteral("editHistoryChanges"));
    m_changes->setReadOnly(true);
    m_changes->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* changesLabel = new QLabel(QStringLiteral("这次写入的全部修改(&D)："), this);
    changesLabel->setBuddy(m_changes);

    m_note->setObjectName(QStringLiteral("editHistoryNote"));
    m_note->setPlaceholderText(QStringLiteral("只能给自己的修改加备注"));
    auto* noteLabel = new QLabel(QStringLiteral("备注(&N)："), this);
    noteLabel->setBuddy(m_note);
    connect(m_saveNote, &QPushButton::clicked, this, &CDialogHistory::SaveNote);
    m_note->installEventFilter(this);

    auto* before = NewButton(QStringLiteral("恢复到修改前(&B)..."), QStringLiteral("btnRestoreBefore"), this);
    auto* after = NewButton(QStringLiteral("恢复到修改后(&A)..."), QStringLiteral("btnRestoreAfter"), this);
    auto* close = NewButton(QStringLiteral("关闭(&C)"), QStringLiteral("btnClose"), this);
    // Enter leaves rather than writes: a restore is asked for by name.
    close->setDefault(true);
    // With no entries there is nothing to restore, so both restore buttons start disabled.
    before->setEnabled(!m_entries.empty());
    after->setEnabled(!m_entries.empty());
    connect(before, &QPushButton::clicked, this, [this] { Restore(false); });
    connect(after, &QPushButton::clicked, this, [this] { Restore(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_filter, &QLineEdit::textChanged, this, &CDialogHistory::ApplyFilter);
    // A new group or text re-runs the whole filter, and a new current cell refreshes the changes
    // and note below the table.
    connect(m_group, &QComboBox::currentIndexChanged, this, &CDialogHistory::ApplyFilter);
    connect(m_table, &QTableWidget::currentCellChanged, this, &CDialogHistory::ShowChanges);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    auto* filters = new QHBoxLayout;
    filters->addWidget(filterLabel);
    filters->addWidget(m_filter, 1);
    filters->addWidget(groupLabel);
    filters->addWidget(m_group);
    layout->addLayout(filters);
    layout->addWidget(m_table, 2);
    layout->addWidget(changesLabel);
    layout->addWidget(m_changes, 1);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(noteLabel);
    noteRow->addWidget(m_note, 1);
    noteRow->addWidget(m_saveNote);
    layout->addLayout(noteRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(before);
    buttons->addWidget(after);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setTabOrder(m_filter, m_group);
    setTabOrder(m_group, m_table);
    setTabOrder(m_table, m_changes);
    setTabOrder(m_changes, m_note);
    setTabOrder(m_note, m_saveNote);
    setTabOrder(m_saveNote, before);
    setTabOrder(before, after);
    setTabOrder(after, close);
    // Selecting row 0, the newest entry, moves the current cell, so ShowChanges fills the changes
    // and the note as soon as the dialog opens.
    if (!m_entries.empty())
        m_table->selectRow(0);
    m_table->setFocus();

    // Sizes are given in dialog units and scaled to the font, so the window grows with larger
    // fonts.
    const CDialogUnits units(font());
    setMinimumSize(units.Size(300, 200));
    resize(units.Size(420, 280));
}

// Returns 0 when no row is current, the row is out of range, or the filter has hidden it, so
// neither a restore nor a note can reach an entry the user cannot see.
long long CDialogHistory::ChosenId() const
{
    const int row = m_table->currentRow();
    return row >= 0 && row < int(m_entries.size()) && !m_table->isRowHidden(row)
               ? m_entries[std::size_t(row)].id
               : 0;
}

// A row is shown only when both the group and the text match. For example, with group 全部 and text
// "pc7", a row is shown if any of its cells contains "pc7", ignoring case.
void CDialogHistory::ApplyFilter()
{
    const QString text = m_filter->text();
    const std::string group = m_group->currentData().toString().toStdString();
    int firstShown = -1;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        bool match = group.empty() || m_entries[std::size_t(row)].group == group;
        if (match && !text.isEmpty()) {
            match = false;
            for (int column = 0; column < m_table->columnCount() && !match; ++column)
                match = m_table->item(row, column)->text().contains(text, Qt::CaseInsensitive);
        }
        m_table->setRowHidden(row, !match);
        if (match && firstShown < 0)
            firstShown = row;
    }
    // The current entry stays while it is shown; otherwise the newest shown one.
    if (m_table->currentRow() < 0 || m_table->isRowHidden(m_table->currentRow())) {
        // When nothing matches, the current cell is cleared, so ChosenId gives 0 and both the note
        // and the restore do nothing.
        if (firstShown >= 0)
            m_table->selectRow(firstShown);
        else
            m_table->setCurrentCell(-1, -1);
    }
    // Called directly because the current row often stays the same, and then no currentCellChanged
    // signal would refresh the panel.
    ShowChanges();
}

// Asks m_source.changesOf for the full list each time the choice changes. When nothing is chosen,
// both the changes and the note are cleared.
void CDialogHistory::ShowChanges()
{
    const long long id = ChosenId();
    m_changes->setPlainText(id > 0 ? FromStd(m_source.changesOf(id)) : QString());
    // Notes are the writer's own words: another's entry shows its note and takes none.
    const int row = m_table->currentRow();
    // The row index is valid here whenever id > 0, because ChosenId has already checked it.
    const bool own = id > 0 && m_entries[std::size_t(row)].account == m_source.account;
    m_note->setText(id > 0 ? FromStd(m_entries[std::size_t(row)].note) : QString());
    m_note->setReadOnly(!own);
    m_saveNote->setEnabled(own);
}

// Enter in the note is swallowed even when saving is disabled, so it never falls through to the
// default 关闭 button.
bool CDialogHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_note && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_saveNote->isEnabled())
                SaveNote();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogHistory::SaveNote()
{
    const long long id = ChosenId();
    if (id == 0)
        return;
    // Surrounding blanks are trimmed before storing, so a note of only spaces is saved as empty.
    const std::string note = m_note->text().trimmed().toStdString();
    const std::string error = m_source.saveNote(id, note);
    // On failure the reason is shown, and both the table and m_entries are left as they were.
    if (!error.empty()) {
        ShowMessage(this, "备注未保存：" + error, "修改历史", MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const int row = m_table->currentRow();
    // On success the entry and its note cell are both updated, so the filter finds the new text
    // and returning to the row shows it.
    m_entries[std::size_t(row)].note = note;
    m_table->item(row, m_table->columnCount() - 1)->setText(FromStd(note));
}

void CDialogHistory::Restore(bool after)
{
    if (ChosenId() == 0)
        return;
    // The side is set before accept, so the caller sees it through RestoresAfter once the dialog
    // has closed.
    m_after = after;
    accept();
}
