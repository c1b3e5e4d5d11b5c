#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include <QList>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

// One input of a connector page whose settings are plain inputs: the pair it writes, its label
// and how it is edited.
struct TDatasourceSettingInput
{
  enum TKind { eEdit, eMaskedEdit, eCheckBox };

  const char* Identifier;  // the pair's identifier, understood by the synchronization service
  const char* Label;       // English label
  const char* ControlName; // Edit_ / CheckBox_ / Label_ + this
  TKind Kind = eEdit;
  bool Required = false;       // Next only with a non-empty value
  bool Translated = true;      // some labels are product terms and stay as written
  bool DefaultChecked = false; // a check box whose pair is missing
  const char* Note = nullptr;  // a remark after the input ("optional"), translated
};

struct TDatasourceSettingsForm
{
  std::vector<TDatasourceSettingInput> Inputs;
  // Next also needs at least one checked box (pages that choose what to read).
  bool RequireOneChecked = false;
};

// The page of a connector whose settings are a list of inputs, each writing one pair: the form
// says which. Inputs are laid out one per row; the state line goes below the last one.
class TWizardStepDataSourceSettingsFormFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  static constexpr int FirstRowTop = 48;
  static constexpr int RowHeight = 28;
  static constexpr int LabelLeft = 12;
  static constexpr int InputLeft = 240;
  static constexpr int InputWidth = 320;

  TWizardStepDataSourceSettingsFormFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                         const QString& aDatasourceIdentifier, TDatasourceSettingsForm aForm);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void StartDataRequest() override;
  int StateLabelTop() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  // The change handler of every input.
  void SettingEditChanged();

  QLineEdit* Edit(const QString& aControlName) const;
  QCheckBox* CheckBox(const QString& aControlName) const;

protected:
  // Top of the next free row, for pages that add inputs of their own below the form's.
  int RowTop(int aRow) const { return FirstRowTop + aRow * RowHeight; }
  int RowCount() const { return mRowCount; }
  // Adds a label in the next free row and answers that row's top.
  int AddRow(QLabel*& aLabel, const QString& aControlName);

private:
  struct TInputControls
  {
    const TDatasourceSettingInput* Input;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    QCheckBox* Check = nullptr;
    QLabel* Note = nullptr;
  };

  TDatasourceSettingsForm mForm;
  std::vector<TInputControls> mControls;
  int mRowCount = 0;
};
