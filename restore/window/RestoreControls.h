#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

namespace korvane::restore {

// The controls of the restore tool's window at their places, with their texts, fonts and
// pictures, in restore mode as the window is created. Each carries its own name as object name.
struct RestoreControls {
    explicit RestoreControls(QWidget* form);

    // The database box takes typed names, as it does in restore mode.
    void makeDatabaseBoxEditable();

    QComboBox* ComboBox1;
    QCheckBox* cbBackUp;
    QCheckBox* cbZip;
    QGroupBox* RadioGroup1;
    QRadioButton* radio2000;
    QRadioButton* radio2005;
    QLineEdit* edtServer;
    QLineEdit* edtUser;
    QLineEdit* edtParola;
    QLineEdit* edtCaleBD;
    QToolButton* sbCaleBD;
    QLineEdit* edtCaleBak;
    QToolButton* sbCaleBak;
    QToolButton* sbRestore;
    QToolButton* sbBackUp;
    QToolButton* sbShrink;
    QToolButton* sbDelete;
    QToolButton* sbClose;

private:
    static void setUpForm(QWidget* form);
    void createTopRow(QWidget* form);
    void createLoginRow(QWidget* form);
    void createPathRows(QWidget* form);
    void createButtons(QWidget* form);
};

} // namespace korvane::restore
