/*
 * Turns what the session check learned about the server into a status note, a read-only refusal
 * text, and CREATE TABLE text adjusted for a cluster node.
 */
#include "db/ServerRole.h"

#include "db/DecimalText.h"

std::string ServerRole::Note() const
{
    std::string note;
    // A node cut off from its cluster counts only itself: the size would mislead.
    if (clusterNode)
        note = CutOff() ? std::string("集群节点，已与集群断开")
                        : "集群节点，" + std::to_string(clusterSize) + " 个节点";
    if (readOnly)
        note += (note.empty() ? "" : "，") + std::string("只读");
    // Brackets only around a non-empty note; a read-only node of a 3-node cluster gives "（集群节点，3
    // 个节点，只读）".
    return note.empty() ? note : "（" + note + "）";
}

ServerRole ServerRole::FromCheckRow(const std::vector<std::string>& row)
{
    ServerRole role;
    // A row with fewer than eight values yields a plain role.
    if (row.size() < 8)
        return role;
    role.readOnly = row[4] == "1";
    role.clusterNode = row[5] == "1";
    if (role.clusterNode) {
        // Size and state are read only for a cluster node, so elsewhere they stay 0 and empty.
        role.clusterSize = DecimalToInt(row[6]);
        role.nodeState = row[7];
    }
    return role;
}

std::string ServerRole::ReadOnlyRefusal(const std::string& dataSource)
{
    return "数据源 " + dataSource + " 是只读的（可能是从库），请连接主库";
}

std::string ServerRole::TableCreate(const std::string& create) const
{
    const std::string myIsam = "ENGINE=MyISAM";
    const std::size_t engine = create.find(myIsam);
    // Only the first "ENGINE=MyISAM" is replaced.
    if (!clusterNode || engine == std::string::npos)
        return create;
    return create.substr(0, engine) + "ENGINE=InnoDB" + create.substr(engine + myIsam.size());
}
