#pragma once

#include "wizard/WizardStepFrame.h"

#include <QString>

class QCommandLinkButton;
class QListWidget;

// The recognition wizard's first page: the installed application presets as large icons, and the
// custom configuration. There is no Next button here: any choice moves the wizard on at once.
class TWizardStepApplicationFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  // aPresetFolder: the folder the presets are read from ("applications" beside the program).
  TWizardStepApplicationFrame(QWidget* aOwner, const QString& aPresetFolder);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepApplication;
  }
  void TranslateCaptions() override;
  void LayoutChanged() override;
  // Lists the presets.
  void Initialize() override;
  void InitializeFocus() override;
  bool ReadyToProceed() const override { return true; }

  // The chosen preset's display name; empty for the custom configuration.
  const QString& SelectedApplication() const { return mSelectedApplication; }

  QCommandLinkButton* Button_CustomApplication = nullptr;
  // The list keeps the icons itself; it stands for the image list as well.
  QListWidget* ListView_Applications = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void ListView_ApplicationsClick();
  void ListView_ApplicationsEnterUp();
  void Button_CustomApplicationClick();

  QString mPresetFolder;
  QString mSelectedApplication;
};
