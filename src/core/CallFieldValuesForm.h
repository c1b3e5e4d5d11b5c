/*
 * Declares the dialog that asks for call data before a script test. Callers pass a translation
 * handler to OnTranslate, then call Initialize, set the values, choose the rows with
 * SetVisibleFields and run the dialog; after acceptance they read the values back through the
 * getters.
 */
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The call data a script is tested with: the six call fields, of which only those the script
// uses are shown.
class TCallFieldValuesForm : public QDialog
{
public:
  using TStringToStringEvent = std::function<QString(const QString& aText)>;

  explicit TCallFieldValuesForm(QWidget* aParent = nullptr);

  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  // Sets the window title and all captions; call it after OnTranslate.
  void Initialize();
  // The order is caller, Ddi, device, unlike the order of the accessors below; six bools in a row
  // let the compiler accept a mix-up.
  void SetVisibleFields(bool aCallerNumber, bool aCallerNumberName, bool aDdiNumber, bool aDdiNumberName,
                        bool aDeviceNumber, bool aDeviceNumberName);

  QString CallerNumber() const;
  void SetCallerNumber(const QString& aValue);
  QString CallerNumberName() const;
  void SetCallerNumberName(const QString& aValue);
  QString DeviceNumber() const;
  void SetDeviceNumber(const QString& aValue);
  QString DeviceNumberName() const;
  void SetDeviceNumberName(const QString& aValue);
  QString DdiNumber() const;
  void SetDdiNumber(const QString& aValue);
  QString DdiNumberName() const;
  void SetDdiNumberName(const QString& aValue);

  // The widgets are children of the dialog, which deletes them, so these pointers must not be
  // deleted by hand.
  QLabel* Label_CallerNumber;
  QLineEdit* Edit_CallerNumber;
  QLabel* Label_CallerNumberName;
  QLineEdit* Edit_CallerNumberName;
  QLabel* Label_DeviceNumber;
  QLineEdit* Edit_DeviceNumber;
  QLabel* Label_DeviceNumberName;
  QLineEdit* Edit_DeviceNumberName;
  QLabel* Label_DdiNumber;
  QLineEdit* Edit_DdiNumber;
  QLabel* Label_DdiNumberName;
  QLineEdit* Edit_DdiNumberName;
  QWidget* Panel_Bottom;
  QPushButton* Button_OK;
  QPushButton* Button_Cancel;

private:
  QString Translate(const QString& aText) const;

  // May be empty; Translate then returns its text unchanged.
  TStringToStringEvent mTranslateEvent;
};
