#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QThread;

// Chooses an ODBC connection: a data source name or a driver, with database, user name, password
// and further attributes, and builds the connection string the synchronization service connects
// with. The string keeps the password, because the service needs it; on screen the password is
// always masked.
class TOdbcConnectionDialog : public QDialog
{
  Q_OBJECT

public:
  using TStringToStringEvent = std::function<QString(const QString& aText)>;

  explicit TOdbcConnectionDialog(QWidget* aParent = nullptr);
  ~TOdbcConnectionDialog() override;

  void OnTranslate(TStringToStringEvent aEvent);

  // Fills the controls from an existing connection string; attributes without a control of their
  // own go to the other-attributes line. A data source or driver missing on this computer is kept
  // as an extra entry of its list, so that confirming does not lose it.
  void SetConnectionString(const QString& aConnectionString);
  // The string the controls describe; empty while neither a data source nor a driver is chosen.
  QString ConnectionString() const;

  // Reads the data sources and drivers of the driver manager again.
  void ReloadLists();

  QRadioButton* RadioButton_UseDataSource = nullptr;
  QComboBox* ComboBox_DataSources = nullptr;
  QRadioButton* RadioButton_UseDriver = nullptr;
  QComboBox* ComboBox_Drivers = nullptr;
  QLineEdit* Edit_Database = nullptr;
  QPushButton* Button_BrowseDatabase = nullptr;
  QLineEdit* Edit_UserName = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QLineEdit* Edit_OtherAttributes = nullptr;
  QLabel* Label_ConnectionString = nullptr;
  QPushButton* Button_TestConnection = nullptr;
  QLabel* Label_TestConnectionResult = nullptr;
  QDialogButtonBox* ButtonBox = nullptr;

private:
  QString Translate(const QString& aText) const;
  void TranslateCaptions();
  void ModeChanged();
  void ControlsChanged();
  void Button_BrowseDatabaseClick();
  void Button_TestConnectionClick();
  void TestConnectionFinished();
  static void SelectOrAdd(QComboBox* aComboBox, const QString& aName);

  QLabel* mLabelDatabase = nullptr;
  QLabel* mLabelUserName = nullptr;
  QLabel* mLabelPassword = nullptr;
  QLabel* mLabelOtherAttributes = nullptr;
  QLabel* mLabelConnectionStringCaption = nullptr;
  QString mListError;
  TStringToStringEvent mTranslateEvent;
  QThread* mTestThread = nullptr;
  std::shared_ptr<QString> mTestResult;
};
