/*
 * Defines the catalogue of record tables, each built once as a function-local static and returned
 * by reference. A table gives its database table, its key in configuration files, its caption, how
 * CCfgData holds its records, how messages name a record, the record a user adds and its fields.
 * Most kinds are held through HeldIn. IVR flows and extensions supply their own functions to
 * visit, count, append, replace and copy records, because CCfgData keeps them as plain paths or an
 * extension map. kKeptLinesSelect and kKeptLinesInsert handle the conf_line rows that are not
 * extensions.
 */
#include "config/catalogue/CfgRecordTable.h"

namespace {

std::string Ordinal(std::size_t index)
{
    // Index 0 gives "第 1 项".
    return "第 " + std::to_string(index + 1) + " 项";
}

} // namespace

const RecordTable<tagIpoLine>& IpoLineTable()
{
    static const RecordTable<tagIpoLine> table{
        "conf_vs",
        "IpoLines",
        "IPO线路",
        HeldIn<&CCfgData::IpoLines>(),
        nullptr,
        nullptr,
        "IPO线路配置信息读取失败！",
        true,
        nullptr,
        [](const tagIpoLine& line, std::size_t index) {
            // This calls IpoLineTable() again for the caption. The lambda only runs after the
            // static is built. For example, index 2 with line number "5" gives "IPO线路第 3 项（线路号
            // 5）的".
            return IpoLineTable().caption + Ordinal(index) + "（线路号 " + line.value + "）的";
        },
        [] { return tagIpoLine(); },
        {
            TextField<&tagIpoLine::name>("name", "线路类型").Key(2),
            TextField<&tagIpoLine::value>("value", "线路号").Key(1).InsertedAs("Value"),
            TextField<&tagIpoLine::value2>("value2", "关联VS线路"),
        }};
    return table;
}

const RecordTable<tagSIP_ACCOUNT>& SipAccountTable()
{
    static const RecordTable<tagSIP_ACCOUNT> table{
        "conf_sip_account",
        "SipAccounts",
        "SIP账户",
        HeldIn<&CCfgData::SipAccounts>(),
        nullptr,
        "id ASC",
        "SIP账户配置信息读取失败！",
        false,
        "SIP账户ID",
        [](const tagSIP_ACCOUNT& account, std::size_t) {
            // This runs only after the static is built, so it reads the finished caption.
            return SipAccountTable().caption + std::to_string(account.id) + " 的";
        },
        [] {
            tagSIP_ACCOUNT rec;
            // A new account registers by default, on port 5060 with interval 1800. Other members
            // keep whatever tagSIP_ACCOUNT itself initialises.
            rec.proxy_port = 5060;
            rec.reg = true;
            rec.reg_interval = 1800;
            return rec;
        },
        {
            NumberField<&tagSIP_ACCOUNT::id>("id", "ID").Key(1),
            TextField<&tagSIP_ACCOUNT::account>("account", "账户"),
            TextField<&tagSIP_ACCOUNT::auth_account>("auth_account", "鉴权账户"),
            TextField<&tagSIP_ACCOUNT::password>("password", "密码").Secret(),
            TextField<&tagSIP_ACCOUNT::proxy_addr>("proxy_addr", "注册地址"),
            NumberField<&tagSIP_ACCOUNT::proxy_port>("proxy_port", "注册端口").Port(),
            FlagField<&tagSIP_ACCOUNT::reg>("reg", "是否注册"),
            NumberField<&tagSIP_ACCOUNT::reg_interval>("reg_interval", "注册间隔"),
        }};
    return table;
}

const RecordTable<tagTRUNK_ITEM>& TrunkItemTable()
{
    static const RecordTable<tagTRUNK_ITEM> table{
        "conf_trunk_item",
        "TrunkItems",
        "中继项",
        HeldIn<&CCfgData::TrunkItems>(),
        nullptr,
        "id ASC",
        "中继项配置信息读取失败！",
        false,
        "中继项ID",
        [](const tagTRUNK_ITEM& item, std::size_t) {
            return TrunkItemTable().caption + std::to_string(item.id) + " 的";
        },
        [] {
            tagTRUNK_ITEM rec;
            // With span -1 and sip_user -1, a new item is neither kind of trunk. CheckLines
            // reports it until one of the two is filled in.
            rec.span = -1;
            rec.sip_user = -1;
            return rec;
        },
        {
            NumberField<&tagTRUNK_ITEM::id>("id", "ID").Key(1),
            NumberField<&tagTRUNK_ITEM::node>("node", "设备节点"),
            NumberField<&tagTRUNK_ITEM::board>("board", "设备板号"),
            NumberField<&tagTRUNK_ITEM::span>("span", "数字中继口").Help("SIP中继该值填写-1"),
            NumberField<&tagTRUNK_ITEM::sip_user>("sip_user", "SIP账号ID")
                .Help("数字E1中继该值填写-1")
                .RefersTo("SipAccounts", -1),
        }};
    return table;
}

const RecordTable<tagTRUNK_MATCH>& TrunkMatchTable()
{
    // The database numbers the rules itself, in list order, so their ids say nothing about them.
    static const RecordTable<tagTRUNK_MATCH> table{
        "conf_trunk_match",
        "TrunkMatches",
        "中继匹配",
        HeldIn<&CCfgData::TrunkMatches>(),
        nullptr,
        "id ASC",
        "中继匹配配置信息读取失败！",
        true,
        nullptr,
        [](const tagTRUNK_MATCH& match, std::size_t) {
            // Names a rule by its database id, though the lines checks name it by its place.
            return TrunkMatchTable().caption + std::to_string(match.id) + " 的";
        },
        [] {
            tagTRUNK_MATCH rec;
            // New rules take the lowest priority, 4. A priority read from the database outside "1"
            // to "4" is kept and reported as a problem.
            rec.priority = 4;
            return rec;
        },
        {
            NumberField<&tagTRUNK_MATCH::id>("id", "ID").NotInserted(),
            TextField<&tagTRUNK_MATCH::prefix>("prefix", "字冠")
                .Key(1)
                .Help("被叫号码以此字冠开头的呼叫，按本规则选中继项呼出"),
            TextField<&tagTRUNK_MATCH::caller>("caller", "透传号码")
                .Key(2)
                .Help("经本规则呼出时，向对端送出的主叫号码"),
            NumberField<&tagTRUNK_MATCH::trunk_id>("trunk_id", "中继项ID")
                .Key(3)
                .Help("呼出所用的中继项：填上面“中继项”中的一个ID")
                .RefersTo("TrunkItems"),
            NumberField<&tagTRUNK_MATCH::priority>("priority", "优先级")
                .Options({"1", "2", "3", "4"})
                .Help("相同字冠优先级高的先被匹配：1 最高，4 最低（新规则为 4）"),
        }};
    return table;
}

const RecordTable<tagIvrFlow>& IvrFlowTable()
{
    // A list that cannot be read leaves the middleware group incomplete; loading goes on.
    static const RecordTable<tagIvrFlow> table{
        "conf_ivr_flow",
        "IvrFlows",
        "IVR流程文件",
        {
            [](const CCfgData& cfg, const std::function<void(const tagIvrFlow&)>& visit) {
                // Each stored path is wrapped in a temporary tagIvrFlow for the visitor.
                for (const std::string& flow : cfg.IvrFlows)
                    visit(tagIvrFlow{flow});
            },
            [](const CCfgData& cfg) { return cfg.IvrFlows.size(); },
            [](CCfgData& cfg, tagIvrFlow flow) { cfg.IvrFlows.push_back(std::move(flow.FilePath)); },
            [](CCfgData& cfg, std::vector<tagIvrFlow> flows) {
                // Replacing clears the paths and then moves the new ones in, keeping their order.
                cfg.IvrFlows.clear();
                for (tagIvrFlow& flow : flows)
                    cfg.IvrFlows.push_back(std::move(flow.FilePath));
            },
            [](const CCfgData& from, CCfgData& to) { to.IvrFlows = from.IvrFlows; },
        },
        nullptr,
        nullptr,
        nullptr,
        true,
        nullptr,
        [](const tagIvrFlow&, std::size_t index) { return IvrFlowTable().caption + Ordinal(index); },
        [] { return tagIvrFlow(); },
        {
            // Messages name a flow by its place alone.
            TextField<&tagIvrFlow::FilePath>("FilePath", "").Key(1),
        },
        false,
        true,
        true};
    return table;
}

const RecordTable<tagExten>& ExtenTable()
{
    static const RecordTable<tagExten> table{
        "conf_line",
        "Extens",
        "分机",
        {
            [](const CCfgData& cfg, const std::function<void(const tagExten&)>& visit) {
                cfg.Extens.ForEach([&visit](int number, const std::string& password) {
                    // The store yields each extension as its number and its password.
                    visit(tagExten{number, password});
                });
            },
            [](const CCfgData& cfg) { return cfg.Extens.GetCount(); },
            [](CCfgData& cfg, tagExten exten) { cfg.Extens.SetAt(exten.id, exten.value); },
            [](CCfgData& cfg, std::vector<tagExten> extens) {
                // The list is built in the given order so that SetExtensInOrder keeps the file's
                // or caller's order, not the map's.
                ExtenList list;
                list.reserve(extens.size());
                for (tagExten& exten : extens)
                    list.emplace_back(exten.id, std::move(exten.value));
                SetExtensInOrder(cfg.Extens, list);
            },
            [](const CCfgData& from, CCfgData& to) {
                // Copying keeps the order in which `from` enumerates its extensions.
                SetExtensInOrder(to.Extens, ExtensInOrder(from.Extens));
            },
        },
        "type = 0",
        "id ASC",
        "分机配置信息读取失败！",
        false,
        "分机号",
        [](const tagExten& exten, std::size_t) {
            // Extension 8001 gives "分机 8001 的".
            return std::string(ExtenTable().caption) + " " + std::to_string(exten.id) + " 的";
        },
        [] { return tagExten(); },
        {
            NumberField<&tagExten::id>("id", "分机号").Key(1).FileKey("number").FollowedBy("type", "0"),
            TextField<&tagExten::value>("value", "接入密码")
                .FileKey("password")
                .InsertedAs("Value")
                .RoomChars(kExtenPasswordRoom)
                .Secret(),
        },
        true};
    return table;
}

// Extensions are the conf_line rows of type 0, and a save's INSERT writes type 0 right after the
// id. The rows of other types are read here in id order, with a fourth column flagging a NULL
// value.
const char* const kKeptLinesSelect =
    "SELECT id, type, value, value IS NULL FROM conf_line WHERE type <> 0 ORDER BY id ASC";
// Unlike a field's '%s' placeholder, the value is unquoted, so the text passed in must carry its
// own quotes or be NULL.
const char* const kKeptLinesInsert = "INSERT INTO conf_line (id, type, Value) VALUES (%d, %d, %s)";
