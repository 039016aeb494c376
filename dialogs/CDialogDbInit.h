#pragma once

#include <QDialog>
#include <string>

class IOtlConnection;
class QCheckBox;
class QComboBox;

/// The database initialisation dialog: the kind of database behind the connection and the
/// table families to set up (configuration, statistics), set up after a confirmation and
/// reported in one message.
class CDialogDbInit : public QDialog
{
    Q_OBJECT

public:
    /// `db`: the connection whose database it prepares.
    explicit CDialogDbInit(IOtlConnection& db, QWidget* parent = nullptr);

    /// Runs the dialog. QDialog::Accepted once the set-up has run, whatever its outcome (the
    /// report tells that); QDialog::Rejected when cancelled.
    int DoModal();

private:
    void OnOK();
    /// Backs up the configuration tables, then sets up the chosen families, each told in
    /// `report`; false, with the reason there, when the backup failed and nothing was written.
    bool CreateTables(IOtlConnection& db, bool sqlServer, bool reconnected, std::string& report);
    void FieldsFromControls();
    void ControlsFromFields();

    bool m_bCreateCfg = false;
    bool m_bCreateStat = false;

    IOtlConnection& m_db;
    QComboBox* m_cbDbType;
    QCheckBox* m_chkCreateCfg;
    QCheckBox* m_chkCreateStat;
};
