#pragma once

#include <QDialog>
#include <string>

struct NewDataSource;
class QComboBox;
class QLineEdit;

/// Makes a user data source, or mends one: a name, one of the installed drivers, server, port
/// and database, written into the user's odbc.ini on 确定 (Enter). A name or value the file
/// cannot take is refused with the reason, and the dialog stays; 取消 and Escape leave.
class CDialogNewDsn : public QDialog
{
    Q_OBJECT

public:
    /// `editing`: the data source to mend, whose name stays; null for a new one.
    explicit CDialogNewDsn(QWidget* parent = nullptr, const NewDataSource* editing = nullptr);

    /// The data source made or mended; valid once accepted.
    std::string Name() const;

private:
    void FillDrivers(const std::string& current);
    void OnOK();

    bool m_editing;
    QLineEdit* m_editName;
    QComboBox* m_comboDriver;
    QLineEdit* m_editServer;
    QLineEdit* m_editPort;
    QLineEdit* m_editDatabase;
};
