#pragma once

#include "config/catalogue/CfgRecordField.h"
#include "config/catalogue/CsvColumn.h"
#include "config/data/CCfgData.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// The record lists a CSV file can hold.
enum class CsvList
{
    Extensions,
    SipAccounts,
    TrunkItems,
    TrunkMatches,
};

inline constexpr std::array kCsvLists = {CsvList::Extensions, CsvList::SipAccounts, CsvList::TrunkItems,
                                         CsvList::TrunkMatches};

/// A record as a CSV row: its fields spelled as the database and the viewer of changes spell
/// them, in the order of the columns.
using CsvRow = std::vector<std::string>;

/// A record list as CSV files hold it.
struct CsvListLayout
{
    /// The list's word on the command line: "extensions", "sip-accounts", ...
    const char* word;
    /// The list as the user knows it: "分机", "SIP账户", ...
    const char* title;
    /// The list's key in a configuration file: "Extens", "SipAccounts", ...
    const char* list = nullptr;
    std::vector<CsvColumn> columns;
    /// The column of the number a grid shows each record under: its ID, an extension's number.
    std::size_t idColumn = 0;
    /// The list's records, in the order a file lists them.
    std::function<std::vector<CsvRow>(const CCfgData& cfg)> rows;
    /// Replaces the list with `rows`, in their order.
    std::function<void(const std::vector<CsvRow>& rows, CCfgData& cfg)> store;
    /// A record the user adds, before its key is set.
    CsvRow newRow;
};

const CsvListLayout& CsvListLayoutOf(CsvList list);
/// The list a command-line word names; false for none.
bool CsvListFromWord(const std::string& word, CsvList& list);
/// "extensions、sip-accounts、trunk-items、trunk-matches" for usages.
std::string CsvListWords();
