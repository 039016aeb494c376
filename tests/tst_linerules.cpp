// The rules of the lines group: records that name records that are not there, trunk items of
// neither or both kinds, match rules that cannot be told apart, numbers a field does not offer.
#include "config/catalogue/CfgLineRules.h"
#include "config/data/CCfgData.h"

#include <QStringList>
#include <QTest>

namespace {

// Appends a SIP account with only its id set; the other fields keep the defaults that make_unique
// gives them.
void AddAccount(CCfgData& cfg, int id)
{
    auto account = std::make_unique<tagSIP_ACCOUNT>();
    account->id = id;
    cfg.SipAccounts.AddTail(std::move(account));
}

// A span of -1 marks an item as not a digital trunk, and a sipUser of -1 marks it as not SIP. For
// example, (1, 0, -1) is a digital item on span 0, and (2, -1, 12) is a SIP item on account 12.
void AddItem(CCfgData& cfg, int id, int span, int sipUser)
{
    auto item = std::make_unique<tagTRUNK_ITEM>();
    item->id = id;
    item->span = span;
    item->sip_user = sipUser;
    cfg.TrunkItems.AddTail(std::move(item));
}

// Prefix and caller pass through CopyToField into the record's own fields. The rule's trunk and
// priority are set directly.
void AddMatch(CCfgData& cfg, const std::string& prefix, const std::string& caller, int trunkId, int priority)
{
    auto match = std::make_unique<tagTRUNK_MATCH>();
    CopyToField(match->prefix, prefix);
    CopyToField(match->caller, caller);
    match->trunk_id = trunkId;
    match->priority = priority;
    cfg.TrunkMatches.AddTail(std::move(match));
}

/// A configuration the middleware runs: a digital trunk, a SIP trunk on account 12, and rules
/// that name both.
void FillSound(CCfgData& cfg)
{
    AddAccount(cfg, 12);
    AddItem(cfg, 1, 0, -1);
    AddItem(cfg, 2, -1, 12);
    // The first two rules share prefix 010 and an empty caller, but their priorities (1 and 2)
    // tell them apart, so neither is reported as a duplicate.
    AddMatch(cfg, "010", "", 1, 1);
    AddMatch(cfg, "010", "", 2, 2);
    AddMatch(cfg, "021", "88", 2, 1);
}

/// "list#index/column: text" for each problem.
QStringList Seen(const std::vector<CfgProblem>& problems)
{
    QStringList seen;
    // For list TrunkMatches, index 3 and column priority, this gives "TrunkMatches#3/priority: …".
    // The index counts from 0, while the Chinese text numbers rules from 1 (第 4 条).
    for (const CfgProblem& problem : problems)
        seen << QStringLiteral("%1#%2/%3: %4")
                    .arg(QLatin1String(problem.list))
                    .arg(problem.index)
                    .arg(QLatin1String(problem.column), QString::fromStdString(problem.text));
    return seen;
}

} // namespace

class TestLineRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soundConfigurationHasNone()
    {
        CCfgData cfg;
        FillSound(cfg);
        QCOMPARE(Seen(CheckLines(cfg)), QStringList());
        // An empty configuration, with no records at all, yields no problems either.
        QCOMPARE(Seen(CheckLines(CCfgData())), QStringList());
    }

    void plantedFault_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("seen");
        // Deleting every account leaves item 2 (list index 1) still naming account 12.
        QTest::newRow("a SIP trunk's account deleted")
            << 0 << QStringList{QStringLiteral("TrunkItems#1/sip_user: 中继项 2：SIP账户 12 不存在")};
        QTest::newRow("a rule's trunk item deleted")
            << 1 << QStringList{QStringLiteral("TrunkMatches#0/trunk_id: 中继匹配第 1 条：中继项 1 不存在")};
        // Trunk id 0 is checked like any other id: no item has it, so the rule is reported.
        QTest::newRow("a new rule, trunk item 0")
            << 2 << QStringList{QStringLiteral("TrunkMatches#3/trunk_id: 中继匹配第 4 条：中继项 0 不存在")};
        QTest::newRow("an item both digital and SIP")
            << 3
            << QStringList{QStringLiteral("TrunkItems#2/span: 中继项 3：既是数字中继（数字中继口 1）又是 SIP "
                                          "中继（SIP账号ID 12），不用的一项应填 -1")};
        QTest::newRow("an item neither")
            << 4
            << QStringList{QStringLiteral("TrunkItems#2/span: 中继项 3：既不是数字中继也不是 SIP "
                                          "中继（数字中继口和 SIP账号ID 都是 -1）")};
        // The new rule matches rule 2 (index 1) in prefix, caller and priority. That alone makes
        // it a duplicate, even though it names a different trunk item (1, not 2).
        QTest::newRow("two identical rules")
            << 5
            << QStringList{QStringLiteral(
                   "TrunkMatches#3/priority: "
                   "中继匹配第 4 条：与第 2 条的字冠、透传号码和优先级都相同，不确定哪条先用")};
        QTest::newRow("a priority from the database outside the options")
            << 6
            << QStringList{
                   QStringLiteral("TrunkMatches#3/priority: 中继匹配第 4 条：优先级 7 不是 1、2、3、4 之一")};
        // An account whose id is -1 raises nothing, even though item 1 uses -1 in its sip_user
        // field.
        QTest::newRow("a SIP account id -1 named by nothing") << 7 << QStringList();
    }

    void plantedFault()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, seen);
        CCfgData cfg;
        FillSound(cfg);
        switch (fault) {
        case 0:
            cfg.SipAccounts.DeleteAll();
            break;
        case 1: {
            // Copies every item except id 1 by value, then re-adds the copies after the list is
            // emptied. Item 2 keeps its fields and moves to index 0.
            std::vector<tagTRUNK_ITEM> kept;
            for (const auto& item : cfg.TrunkItems) {
                if (item->id != 1)
                    kept.push_back(*item);
            }
            cfg.TrunkItems.DeleteAll();
            for (const tagTRUNK_ITEM& item : kept)
                AddItem(cfg, item.id, item.span, item.sip_user);
            break;
        }
        case 2:
            // Priority 4 is within the options, so the missing item 0 is the only problem.
            AddMatch(cfg, "0755", "", 0, 4);
            break;
        case 3:
            AddItem(cfg, 3, 1, 12);
            break;
        case 4:
            AddItem(cfg, 3, -1, -1);
            break;
        case 5:
            AddMatch(cfg, "010", "", 1, 2);
            break;
        case 6:
            AddMatch(cfg, "0755", "", 1, 7);
            break;
        case 7:
            AddAccount(cfg, -1);
            break;
        }
        QCOMPARE(Seen(CheckLines(cfg)), seen);
    }

    void usesOfRecordsToDelete_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("uses");
        QTest::newRow("an account an item uses")
            << "SipAccounts" << QList<int>{12} << QStringList{QStringLiteral("中继项 2 使用 SIP账户 12")};
        QTest::newRow("items rules use")
            << "TrunkItems" << QList<int>{1, 2}
            << QStringList{QStringLiteral("中继匹配第 1 条 使用 中继项 1"),
                           QStringLiteral("中继匹配第 2 条、第 3 条 使用 中继项 2")};
        // An id of -1 finds no users, although item 1 holds -1 in sip_user.
        QTest::newRow("-1 names no account") << "SipAccounts" << QList<int>{-1} << QStringList();
        QTest::newRow("an item no rule uses") << "TrunkItems" << QList<int>{5} << QStringList();
        // No record names an extension, so "Extens" always yields no uses here.
        QTest::newRow("extensions are named by nothing") << "Extens" << QList<int>{1} << QStringList();
    }

    void usesOfRecordsToDelete()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, uses);
        CCfgData cfg;
        FillSound(cfg);
        QStringList seen;
        // The key is held in a named string so that c_str() stays valid for the whole UsesOf call.
        const std::string key = list.toStdString();
        for (const std::string& use : UsesOf(cfg, key.c_str(), std::set<int>(ids.begin(), ids.end())))
            seen << QString::fromStdString(use);
        QCOMPARE(seen, uses);
    }

    void textListsAtMostSoMany()
    {
        CCfgData cfg;
        // Every rule names item 99, which does not exist: one problem per rule, 25 in all.
        for (int rule = 0; rule < 25; ++rule)
            AddMatch(cfg, std::to_string(rule), "", 99, 1);
        const std::vector<CfgProblem> problems = CheckLines(cfg);
        QCOMPARE(problems.size(), std::size_t(25));
        const QStringList lines =
            QString::fromStdString(ProblemsText(problems, 20)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.front(), QStringLiteral("25 处问题："));
        QCOMPARE(lines.at(20), QStringLiteral("中继匹配第 20 条：中继项 99 不存在"));
        QCOMPARE(lines.back(), QStringLiteral("……另有 5 处"));
    }

    // 10,000 extensions and 2,000 of each record, every rule naming a missing item: each
    // found once (bench/ times it).
    void largeConfiguration()
    {
        CCfgData cfg;
        for (int number = 0; number < 10000; ++number)
            cfg.Extens.SetAt(100000 + number, "pw");
        for (int id = 1; id <= 2000; ++id) {
            AddAccount(cfg, id);
            AddItem(cfg, id, -1, id);
            // Rule id names item id + 2000, which is missing. Its priority 1 + id % 4 stays within
            // 1 to 4 (id 3 gives 4, id 4 gives 1), and every prefix is distinct. The missing item
            // is thus each rule's only problem, and rule 2000 names item 4000.
            AddMatch(cfg, std::to_string(id), "", id + 2000, 1 + id % 4);
        }
        const std::vector<CfgProblem> problems = CheckLines(cfg);
        QCOMPARE(problems.size(), std::size_t(2000));
        QCOMPARE(problems.back().text, std::string("中继匹配第 2000 条：中继项 4000 不存在"));
    }
};

// The checks need no widgets, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestLineRules)
#include "tst_linerules.moc"
