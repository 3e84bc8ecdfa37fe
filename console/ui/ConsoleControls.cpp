#include "console/ui/ConsoleControls.h"

#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>

namespace korvane::console {
namespace {

const char* const kFormFontFamily = "MS Sans Serif";
constexpr int kPictureSize = 32;
constexpr int kListItemHeight = 13;
// The classic colour of an active window border, which Qt's palette does not hold.
const QColor kActiveBorder(180, 180, 180);

template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

template <typename Control>
Control* bold(Control* control) {
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
    return control;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height) {
    return place(new QLabel(text, parent), name, left, top, width, height);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width) {
    return place(new QCheckBox(text, parent), name, left, top, width, 17);
}

QComboBox* timeBox(QWidget* parent, const char* name, int first, int last, int left, int width) {
    auto* box = place(new QComboBox(parent), name, left, 133, width, 21);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // "5" stays "5" until the exit check, never "50"
    for (int value = first; value <= last; ++value)
        box->addItem(QString("%1").arg(value, 2, 10, QChar('0')));
    box->setCurrentIndex(-1);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

// A speed button: it never takes the keyboard focus, so a text typed into a box stays in it.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption,
                         const char* picture, int left, int top, int size) {
    auto* button = new QToolButton(parent);
    place(button, name, left, top, size == 0 ? 127 : size, size == 0 ? 37 : size);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(QString(":/console/pictures/%1.svg").arg(picture)));
    button->setIconSize(QSize(kPictureSize, kPictureSize));
    if (caption.isEmpty()) {
        button->setAutoRaise(true);
    } else {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// The window's font, or the sans-serif font nearest to it in width where it is missing: the
// controls are laid out for its narrow letters.
QFont formFont() {
    QFont::insertSubstitutions(kFormFontFamily, {"Microsoft Sans Serif", "Arial", "Liberation Sans",
                                                 "Arimo", "DejaVu Sans Condensed"});
    QFont font(kFormFontFamily, 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

ConsoleControls::ConsoleControls(QWidget* form) {
    setUpForm(form);
    createList(form);
    createPlanEditor(form);
    createPlanChoice(form);
    createFolderControls(form);
    SpeedButton1 = speedButton(form, "SpeedButton1", {}, "help32", 444, 1, 35);
    setFocusOrder();
}

void ConsoleControls::setUpForm(QWidget* form) {
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint);
    form->setWindowTitle("Halvet Console - Quelt 1.0");
    form->setFixedSize(487, 318);
    form->setFont(formFont());
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
}

void ConsoleControls::createList(QWidget* form) {
    clbDB = place(new QListWidget(form), "clbDB", 4, 4, 154, 310);
    clbDB->setSelectionMode(QAbstractItemView::SingleSelection);
    clbDB->setUniformItemSizes(true);
    clbDB->setStyleSheet(
        QString("QListWidget { background: %1; } QListWidget::item { height: %2px; }")
            .arg(kActiveBorder.name())
            .arg(kListItemHeight));
    clbDB->setCursor(Qt::PointingHandCursor);
}

void ConsoleControls::createPlanEditor(QWidget* form) {
    Label1 = bold(label(form, "Label1", "Backup plan pentru :", 180, 15, 120, 13));
    Label2 = bold(label(form, "Label2", {}, 306, 13, 5, 16));
    QFont nameFont = Label2->font();
    nameFont.setPointSize(10);
    Label2->setFont(nameFont);

    GroupBox1 = place(new QGroupBox("Zile pentru backup", form), "GroupBox1", 180, 34, 299, 85);
    cbLuni = checkBox(GroupBox1, "cbLuni", "Luni", 20, 20, 97);
    cbMarti = checkBox(GroupBox1, "cbMarti", "Marti", 20, 40, 97);
    cbMiercuri = checkBox(GroupBox1, "cbMiercuri", "Miercuri", 20, 60, 97);
    cbJoi = checkBox(GroupBox1, "cbJoi", "Joi", 80, 20, 97);
    cbVineri = checkBox(GroupBox1, "cbVineri", "Vineri", 80, 40, 97);
    cbSambata = checkBox(GroupBox1, "cbSambata", "Sambata", 80, 60, 97);
    cbDuminica = checkBox(GroupBox1, "cbDuminica", "Duminica", 148, 20, 65);
    cbToate = bold(checkBox(GroupBox1, "cbToate", "Zilnic", 148, 63, 60));
    for (QCheckBox* day : weekdays())
        day->setCursor(Qt::PointingHandCursor);
    cbToate->setCursor(Qt::PointingHandCursor);

    StaticText1 = label(form, "StaticText1", "Ora", 175, 139, 21, 17);
    ComboBox1 = timeBox(form, "ComboBox1", 0, 23, 200, 45);
    StaticText2 = label(form, "StaticText2", "Min", 251, 139, 21, 17);
    ComboBox2 = timeBox(form, "ComboBox2", 1, 59, 275, 41);
    sbSterge = speedButton(form, "sbSterge", "Sterge plan", "clear", 352, 126, 0);
    sbSterge->setCursor(Qt::PointingHandCursor);
}

void ConsoleControls::createPlanChoice(QWidget* form) {
    RadioPlanuri = place(new QGroupBox("Numar Planuri", form), "RadioPlanuri", 180, 163, 299, 40);
    RadioPlanuriItems = new QButtonGroup(RadioPlanuri);
    constexpr int kColumns = 5;
    const int columnWidth = (RadioPlanuri->width() - 16) / kColumns;
    for (int item = 0; item < kColumns; ++item) {
        auto* button = new QRadioButton(QString("Plan %1").arg(item + 1), RadioPlanuri);
        button->setGeometry(8 + item * columnWidth, 17, columnWidth, 17);
        RadioPlanuriItems->addButton(button, item);
    }
    RadioPlanuriItems->button(0)->setChecked(true);

    sbSave = speedButton(form, "sbSave", "Salvare plan", "save", 180, 209, 0);
    sbSave->setCursor(Qt::PointingHandCursor);
    sbBackup = speedButton(form, "sbBackup", "Backup instant", "backup", 352, 209, 0);
}

void ConsoleControls::createFolderControls(QWidget* form) {
    Label3 = bold(label(form, "Label3", "Director de Backup", 164, 256, 111, 13));
    edtCalebak = place(new QLineEdit("D:\\BACKUP\\", form), "edtCalebak", 292, 252, 187, 21);
    Label6 = bold(label(form, "Label6", "Dir. de Bak retea", 164, 284, 98, 13));
    cbNet = checkBox(form, "cbNet", {}, 268, 280, 17);
    edtCaleNet = place(new QLineEdit("D:\\BACKUP\\", form), "edtCaleNet", 292, 276, 187, 21);
    cbMove = checkBox(form, "cbMove", "Bak numai in retea", 268, 300, 129);
}

void ConsoleControls::setFocusOrder() {
    const std::array<QCheckBox*, 7> days = weekdays();
    QList<QWidget*> order(days.begin(), days.end());
    order << cbToate << ComboBox1 << ComboBox2 << clbDB << edtCalebak << edtCaleNet << cbNet
          << cbMove << RadioPlanuriItems->button(0);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

std::array<QCheckBox*, 7> ConsoleControls::weekdays() const {
    return {cbLuni, cbMarti, cbMiercuri, cbJoi, cbVineri, cbSambata, cbDuminica};
}

int ConsoleControls::chosenPlanNo() const {
    return RadioPlanuriItems->checkedId() + 1;
}

} // namespace korvane::console
