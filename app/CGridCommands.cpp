/*
 * Grid commands for a CLineGrid: delete, copy as text, paste and bulk change. Each change goes to
 * the grid only, and each bool function returns true only when the grid changed, false on an empty
 * selection, cancellation or failure.
 */
#include "app/CGridCommands.h"

#include "config/catalogue/CfgLineRules.h"
#include "config/formats/CCsvSheet.h"
#include "config/formats/CPastePreview.h"
#include "config/formats/CsvText.h"
#include "controls/UserMessage.h"
#include "dialogs/CDialogBulkChange.h"
#include "pages/CLineGrid.h"

#include <set>
#include <string>
#include <vector>

namespace CGridCommands {

// Record ids come from the layout's id column; UsesOf finds records in `shown` that name them.
// When such records exist, a warning and Yes/No buttons replace OK/Cancel.
bool DeleteSelected(QWidget* window, CLineGrid& grid, const CCfgData& shown)
{
    const std::vector<CsvRow> selected = grid.SelectedRecords();
    if (selected.empty())
        return false;
    std::set<int> ids;
    for (const CsvRow& row : selected)
        ids.insert(std::stoi(row[grid.Layout().idColumn]));
    const std::vector<std::string> uses = UsesOf(shown, grid.Layout().list, ids);
    std::string question =
        "删除所选的 " + std::to_string(selected.size()) + " 条" + grid.Layout().title + "记录吗？\r\n";
    if (!uses.empty())
        question += UsesWarning(uses) + "\r\n";
    question += "保存后才从数据库中删除；之前可以撤销。";
    // With records that name them, 否 is the default: Enter keeps them.
    const MsgAnswer answer =
        uses.empty() ? ShowMessage(window, question, "删除", MsgButtons::OkCancel, MsgIcon::Question)
                     : ShowMessage(window, question, "删除", MsgButtons::YesNo, MsgIcon::Exclamation);
    // Ok or Yes is accepted, matching whichever button set was shown.
    if (answer != MsgAnswer::Ok && answer != MsgAnswer::Yes)
        return false;
    grid.DeleteSelected();
    return true;
}

// A header line of column labels, then one tab-separated line per selected row; two selected rows
// give three lines. An empty selection gives an empty string with no header.
QString SelectedAsText(CLineGrid& grid)
{
    const std::vector<CsvRow> rows = grid.SelectedRecords();
    if (rows.empty())
        return {};
    std::vector<std::string> header;
    for (const CsvColumn& column : grid.Layout().columns)
        header.push_back(column.label);
    std::string text = CsvLine(header, '\t');
    for (const CsvRow& row : rows)
        text += CsvLine(row, '\t');
    return QString::fromStdString(text);
}

// The HTML and plain-text forms of the clipboard both go to FromClipboard, and the result is
// merged into the existing rows in Merge mode. Any failure shows its error and returns false.
bool Paste(QWidget* window, CLineGrid& grid, const QString& html, const QString& text)
{
    const CsvListLayout& layout = grid.Layout();
    const std::vector<CsvRow> existing = grid.Rows();
    CCsvSheet sheet;
    std::vector<CsvRow> merged;
    std::string error;
    if (!sheet.FromClipboard(html.toStdString(), text.toStdString(), grid.List(), error) ||
        !sheet.Merge(existing, CCsvSheet::Mode::Merge, merged, error)) {
        ShowMessage(window, std::string(layout.title) + "粘贴失败：" + error, "粘贴", MsgButtons::Ok,
                    MsgIcon::Exclamation);
        return false;
    }
    // Merging keeps the list's records in place and puts the new ones after them.
    const CPastePreview preview(layout, existing, merged);
    // An empty Put means the pasted rows match the list, so nothing is asked.
    if (preview.Put().empty()) {
        ShowNotice(window, "粘贴的 " + std::to_string(sheet.RowCount()) + " 条" + layout.title +
                               "记录与列表中的相同，没有要修改的内容。");
        return false;
    }
    // Changes that look like a spreadsheet's doing are not pasted by a stray Enter.
    const MsgAnswer answer = ShowMessage(window, preview.Text(), "粘贴",
                                         preview.Suspicious() ? MsgButtons::YesNo : MsgButtons::OkCancel,
                                         preview.Suspicious() ? MsgIcon::Exclamation : MsgIcon::Question);
    if (answer != MsgAnswer::Ok && answer != MsgAnswer::Yes)
        return false;
    grid.PutRows(preview.Put());
    return true;
}

// Each selected row, a copy, gets the dialog's value in the chosen column. PutRows then writes the
// copies back into the grid.
bool BulkChange(QWidget* window, CLineGrid& grid)
{
    std::vector<CsvRow> rows = grid.SelectedRecords();
    if (rows.empty()) {
        ShowNotice(window, "请先在" + std::string(grid.Layout().title) + "列表中选择要修改的记录。");
        return false;
    }
    CDialogBulkChange dialog(grid.Layout(), static_cast<int>(rows.size()), window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (CsvRow& row : rows)
        row[dialog.Column()] = dialog.Value();
    grid.PutRows(rows);
    return true;
}

} // namespace CGridCommands
