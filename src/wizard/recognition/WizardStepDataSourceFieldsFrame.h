#pragma once

#include "wizard/ConfigurationApplicationRecord.h"
#include "wizard/WizardStepFrame.h"
#include "wizard/recognition/VirtualColumnDefinition.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QScrollBar;
class TKeyPressPanel;
class TListBoxNoScroll;
class TNumberWizard2013;
class TCorvantiConfiguration2014VirtualColumnConfigurationForm;

// The fields page: the connector's fields side by side as columns, each with its label, its type
// and its sample values, plus virtual columns computed from the others. The wizard reads the
// fields back when the user presses Next, after FieldsOK() has accepted them.
class TWizardStepDataSourceFieldsFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  static constexpr int ColumnWidth = 150;
  static constexpr int LinkButtonSize = 20;

  // A page for the sample rows and fields of a data read.
  TWizardStepDataSourceFieldsFrame(QWidget* aOwner, const TPreviewRows& aRows,
                                   const TDatasourceFieldRecordArray& aFields);
  // The same, with the field types an application preset proposes for known labels.
  TWizardStepDataSourceFieldsFrame(QWidget* aOwner, const TFieldTypesArray& aXmlFieldTypes,
                                   const TPreviewRows& aRows, const TDatasourceFieldRecordArray& aFields);
  ~TWizardStepDataSourceFieldsFrame() override;

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepDatasourceFields;
  }
  // The fields are checked only when the user presses Next (FieldsOK).
  bool ReadyToProceed() const override { return true; }
  void TranslateCaptions() override;
  void LayoutChanged() override;
  void Initialize() override;
  void InitializeFocus() override;

  // The fields as the user left them: labels from the edits (without ")"), types from the lists.
  TDatasourceFieldRecordArray DatasourceFields() const;
  // Loads other fields over the same sample rows and builds the columns again.
  void SetDatasourceFields(const TDatasourceFieldRecordArray& aFields);
  // The sample rows, each padded to the field count, virtual columns computed.
  const TPreviewRows& PreviewRows() const { return mPreviewRows; }

  // The check made when the user presses Next: false with the reason shown in Label_StopReason.
  bool FieldsOK();

  // The home country and area for showing sample phone numbers.
  void OnGetAreaCode(TGetStringEvent aEvent) { mGetAreaCodeEvent = std::move(aEvent); }
  void OnGetCountryCode(TGetStringEvent aEvent) { mGetCountryCodeEvent = std::move(aEvent); }

  // The link button actions: open the column dialog for a new virtual column, or for column
  // aColumn, or drop virtual column aColumn. The dialog is modal.
  void AddVirtualColumn();
  void ConfigureVirtualColumn(int aColumn);
  void DeleteVirtualColumn(int aColumn);

  // Where the columns are scrolled to (pixels the strip is moved left).
  int ScrollPosition() const;
  void SetScrollPosition(int aPosition);

  QLabel* Label_StopReason = nullptr;
  QWidget* Panel_Fields = nullptr;
  QWidget* Panel_FieldsInner = nullptr;
  QScrollBar* ScrollBar_Fields = nullptr;

private:
  // The controls of one column, in column order.
  struct TColumnControls
  {
    QWidget* Panel = nullptr;
    QLineEdit* Edit = nullptr;
    QComboBox* Combo = nullptr;
    TListBoxNoScroll* List = nullptr;
    TKeyPressPanel* DeleteButton = nullptr;
    TKeyPressPanel* ConfigureButton = nullptr;
  };

  void LoadFields(const TDatasourceFieldRecordArray& aFields);
  void ApplyFieldTypes(const TFieldTypesArray& aXmlFieldTypes);
  void UpdateDefaultTestValue(int aColumn);
  // Keeps what the user typed and chose in the columns before they are built again.
  void StoreColumnEdits();
  void BuildColumns();
  void RefreshSampleList(int aColumn);
  void UpdateScrolling();
  void LayoutColumns();
  TKeyPressPanel* CreateColumnButton(QWidget* aParent, const QPixmap& aIcon, const QPoint& aPosition,
                                     bool aPageColoured, std::function<void()> aAction);
  TCorvantiConfiguration2014VirtualColumnConfigurationForm* CreateColumnForm();
  QString GetAreaCode() const { return mGetAreaCodeEvent ? mGetAreaCodeEvent() : QString(); }
  QString GetCountryCode() const { return mGetCountryCodeEvent ? mGetCountryCodeEvent() : QString(); }

  TDatasourceFieldRecordArray mDatasourceFields;
  TPreviewRows mPreviewRows;
  TGetStringEvent mGetAreaCodeEvent;
  TGetStringEvent mGetCountryCodeEvent;

  QList<TColumnControls> mColumns;
  TKeyPressPanel* mAddButton = nullptr;
  int mStripWidth = 0;
};
