/*
 * Builds a fixed-size dialog of six label and edit pairs above an OK and Cancel bar, and lays it
 * out again for whichever pairs are wanted. The constructor creates the widgets without captions,
 * so a caller sets the translation handler, calls Initialize for the texts, fills in the values
 * and picks the visible rows before exec. The values live only in the line edits, which the
 * getters and setters read and write directly.
 */
#include "core/CallFieldValuesForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int FormWidth = 420;
constexpr int LabelLeft = 16;
constexpr int EditLeft = 150;
// 420 - 150 - 16 = 254, which leaves the same margin of 16 on the right as the labels have on the
// left.
constexpr int EditWidth = FormWidth - EditLeft - 16;
// Has to equal the 39 that SetVisibleFields adds below the last row, or the bar no longer starts
// where the rows end.
constexpr int BottomHeight = 39;

} // namespace

TCallFieldValuesForm::TCallFieldValuesForm(QWidget* aParent) : QDialog(aParent)
{
  setObjectName(QStringLiteral("CallFieldValuesForm"));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // Takes the member pointers by reference, so one call creates a pair and stores it. The dialog
  // is the parent of both and deletes them.
  const auto row = [this](QLabel*& aLabel, QLineEdit*& aEdit, const char* aLabelName, const char* aEditName) {
    aLabel = new QLabel(this);
    aLabel->setObjectName(QLatin1String(aLabelName));
    aEdit = new QLineEdit(this);
    aEdit->setObjectName(QLatin1String(aEditName));
  };
  row(Label_CallerNumber, Edit_CallerNumber, "Label_CallerNumber", "Edit_CallerNumber");
  row(Label_CallerNumberName, Edit_CallerNumberName, "Label_CallerNumberName", "Edit_CallerNumberName");
  row(Label_DeviceNumber, Edit_DeviceNumber, "Label_DeviceNumber", "Edit_DeviceNumber");
  row(Label_DeviceNumberName, Edit_DeviceNumberName, "Label_DeviceNumberName", "Edit_DeviceNumberName");
  row(Label_DdiNumber, Edit_DdiNumber, "Label_DdiNumber", "Edit_DdiNumber");
  row(Label_DdiNumberName, Edit_DdiNumberName, "Label_DdiNumberName", "Edit_DdiNumberName");

  Panel_Bottom = new QWidget(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
  auto* buttons = new QHBoxLayout(Panel_Bottom);
  buttons->setContentsMargins(12, 6, 12, 6);
  buttons->addStretch(1);
  Button_OK = new QPushButton(Panel_Bottom);
  Button_OK->setObjectName(QStringLiteral("Button_OK"));
  Button_OK->setDefault(true);
  Button_Cancel = new QPushButton(Panel_Bottom);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the dialog a valid size and layout even when the caller never chooses fields.
  SetVisibleFields(true, true, true, true, true, true);
}

QString TCallFieldValuesForm::Translate(const QString& aText) const
{
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

// Translates at the moment of the call, so the handler must be set before; without one the English
// texts appear. A change of language needs another call.
void TCallFieldValuesForm::Initialize()
{
  setWindowTitle(Translate(QStringLiteral("Enter the call field values to test the script with")));
  Button_OK->setText(Translate(QStringLiteral("OK")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  Label_CallerNumber->setText(Translate(QStringLiteral("Caller number")));
  Label_CallerNumberName->setText(Translate(QStringLiteral("Caller name")));
  Label_DeviceNumber->setText(Translate(QStringLiteral("Device number")));
  Label_DeviceNumberName->setText(Translate(QStringLiteral("Device name")));
  Label_DdiNumber->setText(Translate(QStringLiteral("Ddi number")));
  Label_DdiNumberName->setText(Translate(QStringLiteral("Ddi name")));
}

// Places the shown rows one below the other without gaps and fits the window to them. The Ddi
// flags come before the device flags here, although the device rows stand above the Ddi rows on
// screen.
void TCallFieldValuesForm::SetVisibleFields(bool aCallerNumber, bool aCallerNumberName, bool aDdiNumber,
                                            bool aDdiNumberName, bool aDeviceNumber, bool aDeviceNumberName)
{
  struct TRow
  {
    QLabel* Label;
    QLineEdit* Edit;
    bool Shown;
  };
  // The order of this table is the order on screen.
  const TRow rows[] = {{Label_CallerNumber, Edit_CallerNumber, aCallerNumber},
                       {Label_CallerNumberName, Edit_CallerNumberName, aCallerNumberName},
                       {Label_DeviceNumber, Edit_DeviceNumber, aDeviceNumber},
                       {Label_DeviceNumberName, Edit_DeviceNumberName, aDeviceNumberName},
                       {Label_DdiNumber, Edit_DdiNumber, aDdiNumber},
                       {Label_DdiNumberName, Edit_DdiNumberName, aDdiNumberName}};
  int y = 12;
  for (const TRow& entry : rows) {
    entry.Label->setVisible(entry.Shown);
    entry.Edit->setVisible(entry.Shown);
    // A hidden row doesn't advance y, so the next one moves up into its place. Its edit keeps its
    // text, which the getters still return.
    if (!entry.Shown)
      continue;
    entry.Label->setGeometry(LabelLeft, y, EditLeft - LabelLeft - 8, 18);
    entry.Edit->setGeometry(EditLeft, y - 3, EditWidth, 24);
    y += 27;
  }
  // With all six rows y ends at 12 + 6 * 27 = 174 and the height is 213; with two rows it is 66
  // and 105.
  const int clientHeight = y + 39;
  Panel_Bottom->setGeometry(0, clientHeight - BottomHeight, FormWidth, BottomHeight);
  setFixedSize(FormWidth, clientHeight);
  // Comes after setFixedSize because rect() must already have the new size for the dialog to be
  // centred.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QString TCallFieldValuesForm::CallerNumber() const
{
  return Edit_CallerNumber->text();
}
void TCallFieldValuesForm::SetCallerNumber(const QString& aValue)
{
  Edit_CallerNumber->setText(aValue);
}
QString TCallFieldValuesForm::CallerNumberName() const
{
  return Edit_CallerNumberName->text();
}
void TCallFieldValuesForm::SetCallerNumberName(const QString& aValue)
{
  Edit_CallerNumberName->setText(aValue);
}
QString TCallFieldValuesForm::DeviceNumber() const
{
  return Edit_DeviceNumber->text();
}
void TCallFieldValuesForm::SetDeviceNumber(const QString& aValue)
{
  Edit_DeviceNumber->setText(aValue);
}
QString TCallFieldValuesForm::DeviceNumberName() const
{
  return Edit_DeviceNumberName->text();
}
void TCallFieldValuesForm::SetDeviceNumberName(const QString& aValue)
{
  Edit_DeviceNumberName->setText(aValue);
}
QString TCallFieldValuesForm::DdiNumber() const
{
  return Edit_DdiNumber->text();
}
void TCallFieldValuesForm::SetDdiNumber(const QString& aValue)
{
  Edit_DdiNumber->setText(aValue);
}
QString TCallFieldValuesForm::DdiNumberName() const
{
  return Edit_DdiNumberName->text();
}
void TCallFieldValuesForm::SetDdiNumberName(const QString& aValue)
{
  Edit_DdiNumberName->setText(aValue);
}
