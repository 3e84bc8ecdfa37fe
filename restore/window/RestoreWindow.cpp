#include "restore/window/RestoreWindow.h"

#include "platform/qt/ErrorGuard.h"
#include "platform/qt/FileDialogs.h"
#include "restore/ToolPaths.h"
#include "restore/window/InputGuard.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QScreen>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane::restore {
namespace {

constexpr Qt::WindowFlags kFixedDialog =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

const QColor kDisabledFolderColour(0xEE, 0xEE, 0xEE);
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

std::string textOf(const QString& text) {
    return text.toStdString();
}

QString textOf(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

RestoreWindow::RestoreWindow(std::string settingsPath, QWidget* parent)
    : QWidget(parent, kFixedDialog)
    , m_host(this, kTitle)
    , m_tool(*this, m_host, m_clock, std::move(settingsPath)) {
    setObjectName("Form1");
    setWindowTitle("SQL Database Restore & Back-up  -  Quelt 1.0");
    setWindowIcon(QIcon(":/restore/KorvaneRestore.svg"));
    setFont(windowFont());
    setFixedSize(525, 168);
    createControls();
    auto* guard = new InputGuard(this, [this] { return m_tool.busy(); });
    guard->exempt(m_sbClose);
    handle([this] { m_tool.FormCreate(); });
}

void RestoreWindow::createControls() {
    m_ComboBox1 = new QComboBox(this);
    m_ComboBox1->setObjectName("ComboBox1");
    m_ComboBox1->setGeometry(88, 17, 169, 21);
    makeDatabaseBoxEditable();
    label("Label1", "Nume BD ", 36, 21, m_ComboBox1);

    m_cbBackUp = new QCheckBox("Back-up", this);
    m_cbBackUp->setObjectName("cbBackUp");
    m_cbBackUp->setGeometry(264, 17, 69, 17);
    connect(m_cbBackUp, &QCheckBox::toggled, this, [this] { cbBackUpClick(); });
    m_cbZip = new QCheckBox("Zip", this);
    m_cbZip->setObjectName("cbZip");
    m_cbZip->setGeometry(336, 17, 69, 17);
    m_cbZip->setEnabled(false);

    m_RadioGroup1 = new QGroupBox("SQL Server", this);
    m_RadioGroup1->setObjectName("RadioGroup1");
    m_RadioGroup1->setGeometry(376, 4, 139, 31);
    // The caption sits on the frame's top line, as a radio group's does, so both items fit.
    m_RadioGroup1->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }");
    m_radio2000 = new QRadioButton("2000", m_RadioGroup1);
    m_radio2000->setGeometry(8, 12, 60, 16);
    m_radio2005 = new QRadioButton("2005", m_RadioGroup1);
    m_radio2005->setGeometry(72, 12, 60, 16);
    // A style sheet does not pass the window's font on.
    for (QWidget* part : std::initializer_list<QWidget*>{m_RadioGroup1, m_radio2000, m_radio2005})
        part->setFont(font());
    m_radio2000->setChecked(true);

    m_edtServer = edit("edtServer", 88, 45, 120);
    label("Label5", "Server", 52, 49, m_edtServer);
    m_edtUser = edit("edtUser", 236, 45, 120);
    label("Label6", "User", 208, 49, m_edtUser);
    m_edtParola = edit("edtParola", 396, 45, 120);
    label("Label7", "Parola", 360, 49, m_edtParola);
    m_edtParola->setEchoMode(QLineEdit::Password);
    m_edtParola->setStyleSheet("lineedit-password-character: 42");

    m_edtCaleBD = edit("edtCaleBD", 88, 73, 397);
    label("Label3", "Cale fisiere BD", 15, 75, m_edtCaleBD);
    m_sbCaleBD = pickerButton("sbCaleBD", 494, 76);
    connect(m_sbCaleBD, &QToolButton::clicked, this, &RestoreWindow::sbCaleBDClick);
    m_edtCaleBak = edit("edtCaleBak", 88, 101, 397);
    label("Label4", "Cale fisier BAK", 14, 105, m_edtCaleBak);
    m_sbCaleBak = pickerButton("sbCaleBak", 494, 101);
    connect(m_sbCaleBak, &QToolButton::clicked, this, &RestoreWindow::sbCaleBakClick);

    m_sbRestore = actionButton("sbRestore", "Restore", "restore", 88, 124);
    connect(m_sbRestore, &QToolButton::clicked, this, &RestoreWindow::sbRestoreClick);
    m_sbBackUp = actionButton("sbBackUp", "Back-up", "backup", 88, 125);
    m_sbBackUp->setVisible(false);
    connect(m_sbBackUp, &QToolButton::clicked, this, &RestoreWindow::sbBackUpClick);
    m_sbShrink = actionButton("sbShrink", "Shrink", "shrink", 196, 125);
    m_sbShrink->setEnabled(false);
    connect(m_sbShrink, &QToolButton::clicked, this, &RestoreWindow::sbShrinkClick);
    m_sbDelete = actionButton("sbDelete", "Delete", "delete", 308, 125);
    m_sbDelete->setEnabled(false);
    connect(m_sbDelete, &QToolButton::clicked, this, &RestoreWindow::sbDeleteClick);
    m_sbClose = actionButton("sbClose", "Close", "close", 410, 125);
    connect(m_sbClose, &QToolButton::clicked, this, &RestoreWindow::sbCloseClick);
}

QLabel* RestoreWindow::label(const char* name, const char* text, int x, int y, QWidget* control) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->adjustSize();
    // A font wider than the one the window was drawn for moves the label left, off its control.
    label->move(std::max(0, std::min(x, control->x() - kLabelGap - label->width())), y);
    return label;
}

QLineEdit* RestoreWindow::edit(const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 19);
    return edit;
}

QToolButton* RestoreWindow::pickerButton(const char* name, int x, int y) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText("...");
    button->setAutoRaise(true);
    button->setGeometry(x, y, 21, 19);
    return button;
}

QToolButton* RestoreWindow::actionButton(const char* name, const char* text, const char* icon,
                                         int x, int y) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(QString(":/restore/%1.svg").arg(icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    QFont bold = font();
    bold.setBold(true);
    button->setFont(bold);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(x, y, 105, 34);
    return button;
}

void RestoreWindow::showAtStart() {
    // The frame is not known before the window shows; centring its inside is near enough.
    QRect placed(QPoint(), size());
    placed.moveCenter(screen()->availableGeometry().center());
    setGeometry(placed);
    show();
#ifdef Q_OS_WIN
    // Windows gives the first show of a program the request of the process that started it (the
    // console asks for a hidden window); a second show is the program's own.
    ShowWindow(reinterpret_cast<HWND>(winId()), SW_SHOWNORMAL);
#endif
    raise();
    activateWindow();
}

void RestoreWindow::handle(const std::function<void()>& handler) {
    runGuarded(this, kTitle, handler);
    if (m_closeWhenIdle && !m_tool.busy()) {
        m_closeWhenIdle = false;
        close();
    }
}

void RestoreWindow::closeEvent(QCloseEvent* event) {
    if (m_tool.busy()) {
        m_closeWhenIdle = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void RestoreWindow::cbBackUpClick() {
    handle([this] { m_tool.cbBackUpClick(m_cbBackUp->isChecked()); });
}

void RestoreWindow::sbCaleBDClick() {
    handle([this] {
        const QString folder =
            BrowseForFolder("Alege calea spre fisierele Bazei de date", m_edtCaleBD->text());
        if (!folder.isEmpty())
            m_edtCaleBD->setText(folder);
    });
}

QString RestoreWindow::BrowseForFolder(const QString& title, const QString& initialFolder) {
    return QDir::toNativeSeparators(FileDialogs::existingDirectory(this, title, initialFolder));
}

void RestoreWindow::sbCaleBakClick() {
    handle([this] {
        const QString startFolder = textOf(FolderPart(textOf(m_edtCaleBak->text())));
        const QString file = FileDialogs::openFileName(this, startFolder);
        if (!file.isEmpty())
            m_edtCaleBak->setText(QDir::toNativeSeparators(file));
    });
}

void RestoreWindow::sbRestoreClick() {
    handle([this] { m_tool.sbRestoreClick(); });
}

void RestoreWindow::sbBackUpClick() {
    handle([this] { m_tool.sbBackUpClick(); });
}

void RestoreWindow::sbShrinkClick() {
    handle([this] { m_tool.sbShrinkClick(); });
}

void RestoreWindow::sbDeleteClick() {
    handle([this] { m_tool.sbDeleteClick(); });
}

void RestoreWindow::sbCloseClick() {
    close();
}

std::string RestoreWindow::databaseName() const {
    return textOf(m_ComboBox1->currentText());
}

std::string RestoreWindow::server() const {
    return textOf(m_edtServer->text());
}

std::string RestoreWindow::user() const {
    return textOf(m_edtUser->text());
}

std::string RestoreWindow::password() const {
    return textOf(m_edtParola->text());
}

std::string RestoreWindow::databaseFolder() const {
    return textOf(m_edtCaleBD->text());
}

std::string RestoreWindow::backupFile() const {
    return textOf(m_edtCaleBak->text());
}

bool RestoreWindow::server2005Selected() const {
    return m_radio2005->isChecked();
}

bool RestoreWindow::zipTicked() const {
    return m_cbZip->isChecked();
}

void RestoreWindow::setServer2005Selected(bool selected) {
    (selected ? m_radio2005 : m_radio2000)->setChecked(true);
}

void RestoreWindow::setServer(const std::string& text) {
    m_edtServer->setText(textOf(text));
}

void RestoreWindow::setLogin(const std::string& user, const std::string& password) {
    m_edtUser->setText(textOf(user));
    m_edtParola->setText(textOf(password));
}

void RestoreWindow::setDatabaseFolder(const std::string& text) {
    m_edtCaleBD->setText(textOf(text));
}

void RestoreWindow::setBackupFile(const std::string& text) {
    m_edtCaleBak->setText(textOf(text));
}

void RestoreWindow::setZipTicked(bool ticked) {
    m_cbZip->setChecked(ticked);
}

void RestoreWindow::setBackUpTicked(bool ticked) {
    m_cbBackUp->setChecked(ticked);
}

void RestoreWindow::setDatabaseItems(const StringList& names) {
    m_ComboBox1->clear();
    for (const std::string& name : names)
        m_ComboBox1->addItem(textOf(name));
    m_ComboBox1->setCurrentIndex(-1);
    if (m_ComboBox1->isEditable())
        m_ComboBox1->clearEditText();
}

void RestoreWindow::showBackUpMode() {
    setBackUpControls(true);
    m_ComboBox1->clear();
    m_ComboBox1->setEditable(false);
}

void RestoreWindow::showRestoreMode() {
    setBackUpControls(false);
    makeDatabaseBoxEditable();
}

void RestoreWindow::makeDatabaseBoxEditable() {
    m_ComboBox1->setEditable(true);
    // The name is what the operator typed: completing it from the remembered names would turn a
    // new name into one of them, and a restore would replace that database.
    m_ComboBox1->setCompleter(nullptr);
    m_ComboBox1->setInsertPolicy(QComboBox::NoInsert);
}

void RestoreWindow::setBackUpControls(bool backUpMode) {
    m_cbZip->setEnabled(backUpMode);
    m_sbShrink->setEnabled(backUpMode);
    m_sbDelete->setEnabled(backUpMode);
    m_sbBackUp->setVisible(backUpMode);
    m_sbRestore->setVisible(!backUpMode);
    m_sbCaleBD->setEnabled(!backUpMode);
    m_edtCaleBD->setEnabled(!backUpMode);
    QPalette palette; // no colour of its own: the system's
    if (backUpMode)
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, kDisabledFolderColour);
    m_edtCaleBD->setPalette(palette);
}

} // namespace korvane::restore
