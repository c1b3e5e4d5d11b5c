/*
 * Gathers the start-up values into one settings object, builds the application from it and starts
 * it, all within the constructor. Branding and number defaults are loaded before the application
 * exists. Afterwards the widget passes activation events on to it, and the destructor stops it.
 */
#include "app/MainForm.h"

#include "core/ConfigurationFormBinding.h"
#include "core/CorvantiConfiguration2014.h"
#include "localization/BrandingValues.h"
#include "phone/MachineTelephonyRegistry.h"
#include "phone/NumberModule.h"
#include "servicelink/CodesignTrust.h"

#include <QEvent>

TCorvantiConfiguration2014MainForm::TCorvantiConfiguration2014MainForm(
    const QStringList& aArguments, const TPipePath& aPipes, const TCodesignTrust& aTrust,
    std::unique_ptr<TConfigurationFormLink> aConfigurationForm)
    : QWidget(nullptr, Qt::Tool)
{
  setObjectName(QStringLiteral("Configuration2014_$$#QZR#$$"));
  // A damaged or missing branding file leaves the built-in values.
  LoadBrandingConfig();
  // The platform is chosen here, once, so the number module and the application share its hives.
  TCorvantiConfiguration2014::TSettings settings;
  // Must come before the next statement, which takes MachineRegistry from this same platform.
  CompleteWithSystemBackends(settings.Platform);
  TNumberModule::SetTelephonyRegistryReader(
      MachineTelephonyRegistryReader(settings.Platform.MachineRegistry));
  TNumberModule::LoadDefaults();
  settings.Arguments = aArguments;
  settings.Pipes = aPipes;
  settings.CodesignTrust = aTrust;
  // A link passed in wins; null, the default argument, gets a new TConfigurationFormBinding.
  settings.ConfigurationForm =
      aConfigurationForm ? std::move(aConfigurationForm) : std::make_unique<TConfigurationFormBinding>();
  // The settings are moved away here, so every field has to be filled above.
  mCorvantiConfiguration2014 = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
  mCorvantiConfiguration2014->Start();
}

TCorvantiConfiguration2014MainForm::~TCorvantiConfiguration2014MainForm()
{
  // Stop() needs the object alive, so reset() follows it.
  mCorvantiConfiguration2014->Stop();
  mCorvantiConfiguration2014.reset();
}

bool TCorvantiConfiguration2014MainForm::event(QEvent* aEvent)
{
  if (static_cast<int>(aEvent->type()) == MessageActivateApplication) {
    mCorvantiConfiguration2014->ActivateApplication();
    return true;
  }
  return QWidget::event(aEvent);
}
