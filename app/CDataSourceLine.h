#pragma once

#include <QLabel>

struct CfgLoadReport;
struct ServerRole;

/// The status line at the window's bottom left: the data source a save writes to, as last
/// confirmed, what the server is (a replica, a node of a cluster), and whether a save can
/// be one transaction; the account in its tooltip.
class CDataSourceLine : public QLabel
{
    Q_OBJECT

public:
    explicit CDataSourceLine(QWidget* parent);
    /// Shows it afresh: `role` what the login found of the server, `loaded` what the last
    /// reading found of the tables.
    void Show(const ServerRole& role, const CfgLoadReport& loaded);
};
