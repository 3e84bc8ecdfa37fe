#include "restore/window/RestoreControls.h"

#include <QFont>
#include <QIcon>

#include <algorithm>
#include <initializer_list>

namespace korvane::restore {
namespace {

constexpr int kLabelGap = 3;

// The window's font, or the nearest one this machine has.
QFont windowFont() {
    static const bool substituted = [] {
        QFont::insertSubstitutions("MS Sans Serif",
                                   {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"});
        return true;
    }();
    (void)substituted;
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

QLabel* label(QWidget* form, const char* name, const char* text, int x, int y, QWidget* control) {
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->adjustSize();
    // A font wider than the one the window was drawn for moves the label left, off its control.
    label->move(std::max(0, std::min(x, control->x() - kLabelGap - label->width())), y);
    return label;
}

QLineEdit* edit(QWidget* form, const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(form);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 19);
    return edit;
}

QToolButton* pickerButton(QWidget* form, const char* name, int x, int y) {
    auto* button = new QToolButton(form);
    button->setObjectName(name);
    button->setText("...");
    button->setAutoRaise(true);
    button->setGeometry(x, y, 21, 19);
    return button;
}

QToolButton* actionButton(QWidget* form, const char* name, const char* text, const char* icon,
                          int x, int y) {
    auto* button = new QToolButton(form);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(QString(":/restore/%1.svg").arg(icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    QFont bold = form->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(x, y, 105, 34);
    return button;
}

} // namespace

RestoreControls::RestoreControls(QWidget* form) {
    setUpForm(form);
    createTopRow(form);
    createLoginRow(form);
    createPathRows(form);
    createButtons(form);
}

void RestoreControls::setUpForm(QWidget* form) {
    form->setObjectName("Form1");
    form->setWindowTitle("SQL Database Restore & Back-up  -  Quelt 1.0");
    form->setWindowIcon(QIcon(":/restore/KorvaneRestore.svg"));
    form->setFont(windowFont());
    form->setFixedSize(525, 168);
}

void RestoreControls::createTopRow(QWidget* form) {
    ComboBox1 = new QComboBox(form);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(88, 17, 169, 21);
    makeDatabaseBoxEditable();
    label(form, "Label1", "Nume BD ", 36, 21, ComboBox1);

    cbBackUp = new QCheckBox("Back-up", form);
    cbBackUp->setObjectName("cbBackUp");
    cbBackUp->setGeometry(264, 17, 69, 17);
    cbZip = new QCheckBox("Zip", form);
    cbZip->setObjectName("cbZip");
    cbZip->setGeometry(336, 17, 69, 17);
    cbZip->setEnabled(false);

    RadioGroup1 = new QGroupBox("SQL Server", form);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(376, 4, 139, 31);
    // The caption sits on the frame's top line, as a radio group's does, so both items fit.
    RadioGroup1->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }");
    radio2000 = new QRadioButton("2000", RadioGroup1);
    radio2000->setGeometry(8, 12, 60, 16);
    radio2005 = new QRadioButton("2005", RadioGroup1);
    radio2005->setGeometry(72, 12, 60, 16);
    // A style sheet does not pass the window's font on.
    for (QWidget* part : std::initializer_list<QWidget*>{RadioGroup1, radio2000, radio2005})
        part->setFont(form->font());
    radio2000->setChecked(true);
}

void RestoreControls::createLoginRow(QWidget* form) {
    edtServer = edit(form, "edtServer", 88, 45, 120);
    label(form, "Label5", "Server", 52, 49, edtServer);
    edtUser = edit(form, "edtUser", 236, 45, 120);
    label(form, "Label6", "User", 208, 49, edtUser);
    edtParola = edit(form, "edtParola", 396, 45, 120);
    label(form, "Label7", "Parola", 360, 49, edtParola);
    edtParola->setEchoMode(QLineEdit::Password);
    edtParola->setStyleSheet("lineedit-password-character: 42");
}

void RestoreControls::createPathRows(QWidget* form) {
    edtCaleBD = edit(form, "edtCaleBD", 88, 73, 397);
    label(form, "Label3", "Cale fisiere BD", 15, 75, edtCaleBD);
    sbCaleBD = pickerButton(form, "sbCaleBD", 494, 76);
    edtCaleBak = edit(form, "edtCaleBak", 88, 101, 397);
    label(form, "Label4", "Cale fisier BAK", 14, 105, edtCaleBak);
    sbCaleBak = pickerButton(form, "sbCaleBak", 494, 101);
}

void RestoreControls::createButtons(QWidget* form) {
    sbRestore = actionButton(form, "sbRestore", "Restore", "restore", 88, 124);
    sbBackUp = actionButton(form, "sbBackUp", "Back-up", "backup", 88, 125);
    sbBackUp->setVisible(false);
    sbShrink = actionButton(form, "sbShrink", "Shrink", "shrink", 196, 125);
    sbShrink->setEnabled(false);
    sbDelete = actionButton(form, "sbDelete", "Delete", "delete", 308, 125);
    sbDelete->setEnabled(false);
    sbClose = actionButton(form, "sbClose", "Close", "close", 410, 125);
}

void RestoreControls::makeDatabaseBoxEditable() {
    ComboBox1->setEditable(true);
    // The name is what the operator typed: completing it from the remembered names would turn a
    // new name into one of them, and a restore would replace that database.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
}

} // namespace korvane::restore
