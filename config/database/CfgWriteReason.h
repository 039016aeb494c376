#pragma once

#include <string>

/// Why a group is written, as its entry in the change history tells it.
struct CfgWriteReason
{
    /// "保存", "导入", "导入表格", "恢复备份", "转换".
    std::string kind = "保存";
    /// The user's words on the write; empty for none.
    std::string note;
    /// False where the user chose to keep no history for the data source.
    bool recorded = true;
};
