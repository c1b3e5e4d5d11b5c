/*
 * Offers the ways to begin a script and records the choice as either a script type or a file name,
 * then moves the wizard on. Build creates the controls, TranslateCaptions gives the buttons their
 * texts, and Initialize fills the predefined list with the scripts available for the data-source
 * fields. The two choice handlers each set both results, so a choice made earlier does not linger
 * when the user comes back and picks another.
 */
#include "scripts/wizard/WizardStepScriptTypeFrame.h"

#include <QComboBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QVBoxLayout>

// Leaves mDatasourceFields empty, so Initialize tests the predefined scripts against no fields.
TWizardStepScriptTypeFrame::TWizardStepScriptTypeFrame(QWidget* aOwner) : TWizardStepFrame(aOwner)
{
  Build();
}

TWizardStepScriptTypeFrame::TWizardStepScriptTypeFrame(QWidget* aOwner,
                                                       const TDatasourceFields& aDatasourceFields)
    : TWizardStepFrame(aOwner), mDatasourceFields(aDatasourceFields)
{
  Build();
}

// Shared by both constructors. The command buttons stay without text until TranslateCaptions runs.
void TWizardStepScriptTypeFrame::Build()
{
  // Without this the page would not paint its own background and the white palette colour would
  // have no effect.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Label_NewScript = new QLabel(QStringLiteral("Make your own script"), this);
  Label_NewScript->setObjectName(QStringLiteral("Label_NewScript"));
  Button_FindApplication = new QCommandLinkButton(this);
  Button_FindApplication->setObjectName(QStringLiteral("Button_FindApplication"));
  Button_OpenApplication = new QCommandLinkButton(this);
  Button_OpenApplication->setObjectName(QStringLiteral("Button_OpenApplication"));
  Button_OpenWebpage = new QCommandLinkButton(this);
  Button_OpenWebpage->setObjectName(QStringLiteral("Button_OpenWebpage"));
  Label_ExistingScript = new QLabel(QStringLiteral("Use a predefined script"), this);
  Label_ExistingScript->setObjectName(QStringLiteral("Label_ExistingScript"));
  ComboBox_ExistingScript = new QComboBox(this);
  ComboBox_ExistingScript->setObjectName(QStringLiteral("ComboBox_ExistingScript"));
  ComboBox_ExistingScript->setMinimumWidth(400);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(6);
  layout->addWidget(Label_Header);
  layout->addSpacing(10);
  layout->addWidget(Label_NewScript);
  layout->addWidget(Button_FindApplication);
  layout->addWidget(Button_OpenApplication);
  layout->addWidget(Button_OpenWebpage);
  layout->addSpacing(16);
  layout->addWidget(Label_ExistingScript);
  layout->addWidget(ComboBox_ExistingScript, 0, Qt::AlignLeft);
  // The stretch takes the spare height, keeping the controls together at the top.
  layout->addStretch(1);

  connect(Button_FindApplication, &QCommandLinkButton::clicked, this,
          [this] { ChooseOwnType(eCorvanti2014CommunicationReplicatorScriptTypeFindApplication); });
  connect(Button_OpenApplication, &QCommandLinkButton::clicked, this,
          [this] { ChooseOwnType(eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication); });
  connect(Button_OpenWebpage, &QCommandLinkButton::clicked, this,
          [this] { ChooseOwnType(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage); });
}

void TWizardStepScriptTypeFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Add a new script")));
  Label_NewScript->setText(Translate(QStringLiteral("Make your own script")));
  Button_FindApplication->setText(Translate(QStringLiteral("Perform an action in an active application")));
  Button_FindApplication->setDescription(
      Translate(QStringLiteral("The application can be started if it is not active")));
  Button_OpenApplication->setText(Translate(QStringLiteral("Start an application")));
  Button_OpenWebpage->setText(Translate(QStringLiteral("Open a webpage")));
  Label_ExistingScript->setText(Translate(QStringLiteral("Use a predefined script")));
  // Shown while no entry is current, the state in which Initialize leaves the list.
  ComboBox_ExistingScript->setPlaceholderText(Translate(QStringLiteral("Choose a predefined script")));
}

void TWizardStepScriptTypeFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // Initialize can run more than once. Without the disconnect a second run would add a second
  // connection, and one pick would call CommandNext twice.
  if (mListConnected) {
    disconnect(ComboBox_ExistingScript, nullptr, this, nullptr);
    mListConnected = false;
  }
  ComboBox_ExistingScript->clear();
  mComboBoxExistingScriptFilenames.clear();
  const int count = GetScriptCount();
  for (int index = 0; index < count; ++index) {
    const QString key = GetScriptFilename(index);
    // An index without a file name is skipped, as it gives no key to look up.
    if (key.isEmpty())
      continue;
    const TScriptAvailabilityRecord availability = GetScriptAvailabilityRecord(key);
    if (!ScriptIsAvailable(availability, mDatasourceFields))
      continue;
    // Both lists grow together, so a row is also an index into the keys: if the second of three
    // scripts is unavailable, row 1 is the third script in both.
    mComboBoxExistingScriptFilenames.append(key);
    // A script without a caption is listed under its key, so no row is blank.
    ComboBox_ExistingScript->addItem(availability.Caption.isEmpty() ? key : availability.Caption);
  }
  // Adding the first item to an empty combo box makes it current, which would look like a choice
  // already made.
  ComboBox_ExistingScript->setCurrentIndex(-1);
  // Attached only now, so that filling the list is no choice.
  connect(ComboBox_ExistingScript, &QComboBox::activated, this,
          &TWizardStepScriptTypeFrame::ExistingScriptChosen);
  mListConnected = true;
}

void TWizardStepScriptTypeFrame::ChooseOwnType(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType)
{
  // Both results are set before CommandNext, so code that reads them as the wizard moves on gets
  // this choice. Clearing the file name marks the script as the user's own.
  mScriptType = aType;
  mScriptXml.clear();
  CommandNext(false);
}

void TWizardStepScriptTypeFrame::ExistingScriptChosen(int aIndex)
{
  // Keeps the lookup below within the key list; an index outside it leaves the page and its
  // results unchanged.
  if (aIndex < 0 || aIndex >= mComboBoxExistingScriptFilenames.size())
    return;
  // A predefined script is told by its file name alone, so the type goes back to none even if an
  // own type was chosen before.
  mScriptType = eCorvanti2014CommunicationReplicatorScriptTypeNone;
  // The list stores bare keys; "example" becomes "example.xml".
  mScriptXml = mComboBoxExistingScriptFilenames.at(aIndex) + QStringLiteral(".xml");
  CommandNext(false);
}
