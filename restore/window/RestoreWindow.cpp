#include "restore/window/RestoreWindow.h"

#include "platform/qt/ErrorGuard.h"
#include "platform/qt/FileDialogs.h"
#include "restore/ToolPaths.h"
#include "restore/window/InputGuard.h"

#include <QCloseEvent>
#include <QDir>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane::restore {
namespace {

constexpr Qt::WindowFlags kFixedDialog =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

const QColor kDisabledFolderColour(0xEE, 0xEE, 0xEE);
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
    , m_ui(this)
    , m_tool(*this, m_host, m_clock, std::move(settingsPath)) {
    connectHandlers();
    auto* guard = new InputGuard(this, [this] { return m_tool.busy(); });
    guard->exempt(m_ui.sbClose);
    runGuarded(this, kTitle, [this] { m_tool.FormCreate(); });
}

void RestoreWindow::connectHandlers() {
    connect(m_ui.cbBackUp, &QCheckBox::toggled, this, handlerSlot(&RestoreWindow::cbBackUpClick));
    connect(m_ui.sbCaleBD, &QToolButton::clicked, this, handlerSlot(&RestoreWindow::sbCaleBDClick));
    connect(m_ui.sbCaleBak, &QToolButton::clicked, this,
            handlerSlot(&RestoreWindow::sbCaleBakClick));
    connect(m_ui.sbRestore, &QToolButton::clicked, this,
            handlerSlot(&RestoreWindow::sbRestoreClick));
    connect(m_ui.sbBackUp, &QToolButton::clicked, this, handlerSlot(&RestoreWindow::sbBackUpClick));
    connect(m_ui.sbShrink, &QToolButton::clicked, this, handlerSlot(&RestoreWindow::sbShrinkClick));
    connect(m_ui.sbDelete, &QToolButton::clicked, this, handlerSlot(&RestoreWindow::sbDeleteClick));
    connect(m_ui.sbClose, &QToolButton::clicked, this, handlerSlot(&RestoreWindow::sbCloseClick));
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

void RestoreWindow::guarded(Handler handler) {
    runGuarded(this, kTitle, [this, handler] { (this->*handler)(); });
    if (m_closeWhenIdle && !m_tool.busy()) {
        m_closeWhenIdle = false;
        close();
    }
}

std::function<void()> RestoreWindow::handlerSlot(Handler handler) {
    return [this, handler] {
        guarded(handler);
    };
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
    m_tool.cbBackUpClick(m_ui.cbBackUp->isChecked());
}

void RestoreWindow::sbCaleBDClick() {
    const QString folder =
        BrowseForFolder("Alege calea spre fisierele Bazei de date", m_ui.edtCaleBD->text());
    if (!folder.isEmpty())
        m_ui.edtCaleBD->setText(folder);
}

QString RestoreWindow::BrowseForFolder(const QString& title, const QString& initialFolder) {
    return QDir::toNativeSeparators(FileDialogs::existingDirectory(this, title, initialFolder));
}

void RestoreWindow::sbCaleBakClick() {
    const QString startFolder = textOf(folderPart(textOf(m_ui.edtCaleBak->text())));
    const QString file = FileDialogs::openFileName(this, startFolder);
    if (!file.isEmpty())
        m_ui.edtCaleBak->setText(QDir::toNativeSeparators(file));
}

void RestoreWindow::sbRestoreClick() {
    m_tool.sbRestoreClick();
}

void RestoreWindow::sbBackUpClick() {
    m_tool.sbBackUpClick();
}

void RestoreWindow::sbShrinkClick() {
    m_tool.sbShrinkClick();
}

void RestoreWindow::sbDeleteClick() {
    m_tool.sbDeleteClick();
}

void RestoreWindow::sbCloseClick() {
    close();
}

std::string RestoreWindow::databaseName() const {
    return textOf(m_ui.ComboBox1->currentText());
}

std::string RestoreWindow::server() const {
    return textOf(m_ui.edtServer->text());
}

std::string RestoreWindow::user() const {
    return textOf(m_ui.edtUser->text());
}

std::string RestoreWindow::password() const {
    return textOf(m_ui.edtParola->text());
}

std::string RestoreWindow::databaseFolder() const {
    return textOf(m_ui.edtCaleBD->text());
}

std::string RestoreWindow::backupFile() const {
    return textOf(m_ui.edtCaleBak->text());
}

bool RestoreWindow::server2005Selected() const {
    return m_ui.radio2005->isChecked();
}

bool RestoreWindow::zipTicked() const {
    return m_ui.cbZip->isChecked();
}

void RestoreWindow::setServer2005Selected(bool selected) {
    (selected ? m_ui.radio2005 : m_ui.radio2000)->setChecked(true);
}

void RestoreWindow::setServer(const std::string& text) {
    m_ui.edtServer->setText(textOf(text));
}

void RestoreWindow::setLogin(const std::string& user, const std::string& password) {
    m_ui.edtUser->setText(textOf(user));
    m_ui.edtParola->setText(textOf(password));
}

void RestoreWindow::setDatabaseFolder(const std::string& text) {
    m_ui.edtCaleBD->setText(textOf(text));
}

void RestoreWindow::setBackupFile(const std::string& text) {
    m_ui.edtCaleBak->setText(textOf(text));
}

void RestoreWindow::setZipTicked(bool ticked) {
    m_ui.cbZip->setChecked(ticked);
}

void RestoreWindow::setBackUpTicked(bool ticked) {
    m_ui.cbBackUp->setChecked(ticked);
}

void RestoreWindow::setDatabaseItems(const StringList& names) {
    m_ui.ComboBox1->clear();
    for (const std::string& name : names)
        m_ui.ComboBox1->addItem(textOf(name));
    m_ui.ComboBox1->setCurrentIndex(-1);
    if (m_ui.ComboBox1->isEditable())
        m_ui.ComboBox1->clearEditText();
}

void RestoreWindow::showBackUpMode() {
    setBackUpControls(true);
    m_ui.ComboBox1->clear();
    m_ui.ComboBox1->setEditable(false);
}

void RestoreWindow::showRestoreMode() {
    setBackUpControls(false);
    m_ui.makeDatabaseBoxEditable();
}

void RestoreWindow::setBackUpControls(bool backUpMode) {
    m_ui.cbZip->setEnabled(backUpMode);
    m_ui.sbShrink->setEnabled(backUpMode);
    m_ui.sbDelete->setEnabled(backUpMode);
    m_ui.sbBackUp->setVisible(backUpMode);
    m_ui.sbRestore->setVisible(!backUpMode);
    m_ui.sbCaleBD->setEnabled(!backUpMode);
    m_ui.edtCaleBD->setEnabled(!backUpMode);
    QPalette palette; // no colour of its own: the system's
    if (backUpMode)
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, kDisabledFolderColour);
    m_ui.edtCaleBD->setPalette(palette);
}

} // namespace korvane::restore
