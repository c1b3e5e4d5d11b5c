#pragma once

#include "wizard/WizardStepFrame.h"

#include <QList>
#include <QString>

class QCommandLinkButton;
class QWidget;
class TWizardHelpPdfImage;

// Shown when the chosen preset offers several ways of linking the application: one command-link
// button per entry of the preset, 58 pixels high each. A click picks that entry and moves on.
class TWizardStepApplicationDataSourceFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  // aPresetFolder: where the preset's help PDF lies.
  TWizardStepApplicationDataSourceFrame(QWidget* aOwner, const QString& aPresetFolder);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepApplicationDatasource;
  }
  void TranslateCaptions() override;
  void SetHeaderText(const QString& aText) override;
  // Builds the buttons from the preset's entries and shows the help image when there is a PDF.
  void Initialize() override;
  bool ReadyToProceed() const override { return !mDatasourceId.isEmpty(); }

  const QString& DatasourceId() const { return mDatasourceId; }
  QList<QCommandLinkButton*> DatasourceButtons() const { return mButtons; }

  TWizardHelpPdfImage* Image_HelpPdf = nullptr;
  QWidget* Panel_Datasources = nullptr;

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void DatasourceButtonClick(int aIndex);
  void PlaceButtons();

  QString mPresetFolder;
  QString mDatasourceId;
  QString mHelpPdf;
  QList<QCommandLinkButton*> mButtons;
};
