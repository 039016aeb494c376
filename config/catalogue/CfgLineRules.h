#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

struct CCfgData;

/// A record of the lines group that breaks a rule of the catalogue: it names a record that
/// is not there, it is neither or both kinds of trunk, it cannot be told apart from another
/// rule, or a number is not one its field offers.
struct CfgProblem
{
    /// The record's list, by its key in a configuration file ("TrunkItems").
    const char* list;
    /// The record's place in its list, as the store keeps it.
    std::size_t index;
    /// The field the problem is shown on.
    const char* column;
    /// What is wrong, naming the record: "中继项 3：SIP账户 12 不存在".
    std::string text;
};

/// Every problem of the lines group of `cfg`: list by list in the group's order, each list's
/// in record order. Empty for a configuration the middleware can run as it is.
std::vector<CfgProblem> CheckLines(const CCfgData& cfg);

/// What names the records of `list` (a list's key in a configuration file) whose ids are
/// `ids`, in `cfg`: one line per record named, by id, "中继项 3、7 使用 SIP账户 12". Empty when
/// nothing does.
std::vector<std::string> UsesOf(const CCfgData& cfg, const char* list, const std::set<int>& ids);

/// The lines of `uses` (see UsesOf), and what deleting what they name does: for a question.
std::string UsesWarning(const std::vector<std::string>& uses);

/// The problems a question in the window lists by name; the rest it counts.
constexpr std::size_t kProblemsListed = 20;

/// "3 处问题：" and the problems one per line, at most `most` of them, then how many more.
std::string ProblemsText(const std::vector<CfgProblem>& problems, std::size_t most);
