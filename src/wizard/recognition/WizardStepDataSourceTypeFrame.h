#pragma once

#include "wizard/WizardStepFrame.h"

#include <QList>
#include <QString>

class QCommandLinkButton;
class QLabel;
class QListWidget;

// Picks a connector when no preset is used: the general methods (files, databases) as large
// buttons that move on at once, every other visible connector in a list below them.
class TWizardStepDataSourceTypeFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  explicit TWizardStepDataSourceTypeFrame(QWidget* aOwner);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepDatasourceType;
  }
  void TranslateCaptions() override;
  // Builds the buttons and the list from the connectors, in catalogue order.
  void Initialize() override;
  void InitializeFocus() override;
  bool ReadyToProceed() const override { return !mSelectedDatasourceType.isEmpty(); }

  const QString& SelectedDatasourceType() const { return mSelectedDatasourceType; }
  QList<QCommandLinkButton*> BaseMethodButtons() const { return mButtons; }

  QLabel* Label_ApplicationSpecific = nullptr;
  QListWidget* ListBox_ApplicationSpecific = nullptr;
  QWidget* Panel_BaseMethods = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void BaseMethodClick(int aIndex);
  // Any click, key or mouse action in the list: the selected entry is the choice.
  void ListBox_ApplicationSpecificChange();
  void ListBox_ApplicationSpecificDblClick();
  void PlaceControls();

  QString mSelectedDatasourceType;
  QList<QCommandLinkButton*> mButtons;
};
