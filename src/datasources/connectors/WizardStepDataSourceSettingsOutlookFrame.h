#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include <QStringList>

#include <optional>

class QTreeWidget;

// Settings page of the Outlook connector: the address books of the mail client to read, as the
// local service's Outlook exporter lists them.
class TWizardStepDataSourceSettingsOutlookFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsOutlookFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  void Initialize() override;
  void StartDataRequest() override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  // Report view with check boxes: the address book's name and its number of contacts.
  QTreeWidget* ListView_AddressBooksSettings = nullptr;

private:
  // Checks exactly the lines whose entry id is among aEntryIds (ignoring case).
  void CheckEntryIds(const QStringList& aEntryIds);

  QStringList mListViewEntryIds;
  // Entry ids of stored settings, applied again when the list arrives after them.
  std::optional<QStringList> mStoredEntryIds;
};
