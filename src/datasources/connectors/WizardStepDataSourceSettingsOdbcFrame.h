#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include <QStringList>

class QImage;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TOdbcConnectionDialog;

// Settings page of the ODBC connector: a connection (chosen in the ODBC connection dialog), then
// either a table of one of its databases or a query of the user's own, which can be tried first.
// The local service lists the tables and runs the query; the page never connects itself.
class TWizardStepDataSourceSettingsOdbcFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsOdbcFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                         const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void DatasourceRequestDataResponse(const QString& aFailReason, const TJsonValue* aDataResult) override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  void StartDataRequest() override;
  QString DefaultHelpPdf() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ODBCConfigureClick();
  void RadioButtonClick();
  void Label_TestQueryClick();

  QPushButton* Button_ODBCConfigure = nullptr;
  QLabel* Label_ODBCConnection = nullptr;
  QWidget* Panel_ODBCData = nullptr;
  QRadioButton* RadioButton_UseExistingTable = nullptr;
  QTreeWidget* TreeView_DatabaseTables = nullptr;
  QRadioButton* RadioButton_UseACustomODBCQuery = nullptr;
  QPlainTextEdit* Memo_ODBCQuery = nullptr;
  QLabel* Label_TestQuery = nullptr;
  QLabel* Label_TestQueryResult = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void ShowConnectionString();
  void AskForTables();
  void ApplyMode();
  // The selected line when it is a table line (one under a database line), else nullptr.
  QTreeWidgetItem* SelectedTableLine() const;
  bool QueryMode() const;
  QString TestAnswerText(const QString& aFailReason, const TJsonValue* aDataResult) const;

  QString mODBCConnectionString;
  QString mCurrentSettingQuery;
  QString mCurrentSettingDatabaseName;
  QString mCurrentSettingTableName;
  QStringList mTestQueryIds;
};
