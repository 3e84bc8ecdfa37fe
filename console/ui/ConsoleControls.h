#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include <array>

namespace korvane::console {

// The controls of the console window at their places, with their texts, fonts, cursors and focus
// order, in the state they have when the window is created. Each is named after its control.
struct ConsoleControls {
    explicit ConsoleControls(QWidget* form);

    // Monday first.
    std::array<QCheckBox*, 7> weekdays() const;
    // The chosen plan number, 1 to 5.
    int chosenPlanNo() const;

    QListWidget* clbDB;
    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* GroupBox1;
    QCheckBox* cbLuni;
    QCheckBox* cbMarti;
    QCheckBox* cbMiercuri;
    QCheckBox* cbJoi;
    QCheckBox* cbVineri;
    QCheckBox* cbSambata;
    QCheckBox* cbDuminica;
    QCheckBox* cbToate;
    QLabel* StaticText1;
    QComboBox* ComboBox1;
    QLabel* StaticText2;
    QComboBox* ComboBox2;
    QToolButton* sbSterge;
    QGroupBox* RadioPlanuri;
    QButtonGroup* RadioPlanuriItems;
    QToolButton* sbSave;
    QToolButton* sbBackup;
    QLabel* Label3;
    QLineEdit* edtCalebak;
    QLabel* Label6;
    QCheckBox* cbNet;
    QLineEdit* edtCaleNet;
    QCheckBox* cbMove;
    QToolButton* SpeedButton1;

private:
    void setUpForm(QWidget* form);
    void createList(QWidget* form);
    void createPlanEditor(QWidget* form);
    void createPlanChoice(QWidget* form);
    void createFolderControls(QWidget* form);
    void setFocusOrder();
};

} // namespace korvane::console
