#pragma once

#include <QDialog>

/// The user's guide shipped with the program: the first day, step by step. It stays open
/// beside the main window while the user works through it.
class CGuideDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CGuideDlg(QWidget* parent = nullptr);
};
