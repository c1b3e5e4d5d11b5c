/*
 * Declares a thin page class for each connector whose settings page is just a form, along with the
 * lookup that supplies the forms. A page adds a constructor and a Qt meta-object, so building
 * rows, translating captions, loading and returning settings and deciding on Next all happen in
 * TWizardStepDataSourceSettingsFormFrame. The base constructor works from a form that no page
 * takes as a parameter, so the form has to be chosen where the page's constructor is defined. At
 * run time two pages differ by that form, by the header and identifier passed in, and by their
 * class.
 */
#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

// The inputs of the connector pages, by connector name ("ActiveCampaign"): which pairs each page
// writes, in which order, under which labels, and which of them Next needs. An unknown name gives
// an empty form.
TDatasourceSettingsForm DatasourceSettingsFormOf(const QString& aName);

// The pages that are nothing but their form.

class TWizardStepDataSourceSettingsActEssentialsFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  // DatasourceSettingsFormOf finds a form by string, so a misspelled connector name still
  // compiles. The empty form gives a page without rows whose ReadyToProceed returns true, since
  // there is no required edit to find empty, and whose DatasourceSettings returns an empty list.
  TWizardStepDataSourceSettingsActEssentialsFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                  const QString& aDatasourceIdentifier);
};

// Q_OBJECT has to stay although the class declares no signals or slots. It gives the page its own
// meta-object; without it className() would report the base class.
class TWizardStepDataSourceSettingsActiveCampaignFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsActiveCampaignFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                   const QString& aDatasourceIdentifier);
};

// Not related by inheritance to the AfasProfit page below, so an override added to one does not
// reach the other.
class TWizardStepDataSourceSettingsAfasOnlineFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsAfasOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsAfasProfitFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  // The base constructor creates the row labels and boxes without text, so TranslateCaptions has
  // to run after construction before the page shows its captions.
  TWizardStepDataSourceSettingsAfasProfitFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsConnectWiseFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsConnectWiseFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                const QString& aDatasourceIdentifier);
};

// A rule the form cannot express, such as a check on how an entered text is built up, would need a
// ReadyToProceed override here. The base looks only at empty required edits and at checked boxes.
class TWizardStepDataSourceSettingsEfficyFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsEfficyFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                           const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsExchangeWebServicesFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  // The base takes the form by value and keeps it, so two page objects do not share one.
  TWizardStepDataSourceSettingsExchangeWebServicesFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                        const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsFasterForwardElementsFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsFasterForwardElementsFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                          const QString& aDatasourceIdentifier);
};

// The inputs are not fields of the page. Code that needs one asks Edit or CheckBox with the
// control name from the form.
class TWizardStepDataSourceSettingsFreshdeskFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsFreshdeskFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsFreshServiceFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsFreshServiceFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                 const QString& aDatasourceIdentifier);
};

// Rows follow the order of the inputs in the form: the first input takes row 0, the second row 1,
// and a box uses up a row just as an edit does.
class TWizardStepDataSourceSettingsFuse5Frame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsFuse5Frame(QWidget* aOwner, const QString& aDatasourceHeader,
                                          const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsHighriseFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsHighriseFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);
};

// Stored settings are matched by identifier and not by row. Reordering the form's inputs therefore
// moves rows without disturbing stored values, while renaming an identifier cuts its input off
// from the value stored under the old name.
class TWizardStepDataSourceSettingsIncwoFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsIncwoFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                          const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsInsightlyFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsInsightlyFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsMicrosoftDynamicsOnlineFrame
    : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsMicrosoftDynamicsOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                            const QString& aDatasourceIdentifier);
};

// An input whose stored value comes back invalid does not stop the page from loading: an edit is
// emptied and a box falls back to the default given in the form.
class TWizardStepDataSourceSettingsMyPhonerFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsMyPhonerFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsOdooFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsOdooFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                         const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsPipedriveFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsPipedriveFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier);
};

// Each input of the form yields a pair in DatasourceSettings, even an empty edit or an unchecked
// box, so an optional input left blank is still passed on.
class TWizardStepDataSourceSettingsPipelineDealsFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsPipelineDealsFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                  const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsRPMTelcoFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsRPMTelcoFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);
};

// The status text sits on the first row after the inputs, so lengthening the form pushes it down
// and needs no coordinates here.
class TWizardStepDataSourceSettingsSageCRMFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSageCRMFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsSharpspringFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSharpspringFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsSimplicateFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSimplicateFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);
};

// Notes beside an input come from the form too, but the base creates them for edits only; a note
// given to a box is not displayed.
class TWizardStepDataSourceSettingsSnelStartFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSnelStartFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsSugarCRMOnlineFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSugarCRMOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                   const QString& aDatasourceIdentifier);
};

// The name is close to that of the SugarCRMOnline page above and the constructor parameters are
// identical, so the compiler accepts either class where the other was meant.
class TWizardStepDataSourceSettingsSuiteCRMOnlineFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSuiteCRMOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                   const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsTeamleaderFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsTeamleaderFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsTopdeskFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsTopdeskFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);
};

class TWizardStepDataSourceSettingsVtigerFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsVtigerFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                           const QString& aDatasourceIdentifier);
};

// Another page of this kind takes three things: a class with Q_OBJECT, a constructor that hands
// its form to the base, and an entry in DatasourceSettingsFormOf under exactly the name used to
// look it up.
class TWizardStepDataSourceSettingsWorkbooksFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsWorkbooksFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier);
};
