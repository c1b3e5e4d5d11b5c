/*
 * Lets the user edit a program path and its arguments and carries both between the controls and
 * mScriptRecord. ScriptRecordToControls fills the fields and also reads the defaults from the
 * script file, which the reset link later puts back. Edits, browsing and resetting report through
 * StateChanged, and ControlsToScriptRecord copies the texts into the record.
 */
#include "scripts/wizard/WizardStepScriptOpenApplicationFrame.h"

#include "scripts/wizard/ScriptFileDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TWizardStepScriptOpenApplicationFrame::TWizardStepScriptOpenApplicationFrame(
    QWidget* aOwner, const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptActionFrame(aOwner, aDatasourceFields)
{
  Label_Link = new QLabel(QStringLiteral("Program"), this);
  Label_Link->setObjectName(QStringLiteral("Label_Link"));
  Edit_Link = new QLineEdit(this);
  Edit_Link->setObjectName(QStringLiteral("Edit_Link"));
  Button_LinkBrowse = new QPushButton(QStringLiteral("Browse"), this);
  Button_LinkBrowse->setObjectName(QStringLiteral("Button_LinkBrowse"));
  Label_Arguments = new QLabel(QStringLiteral("Arguments"), this);
  Label_Arguments->setObjectName(QStringLiteral("Label_Arguments"));
  Edit_Arguments = new QLineEdit(this);
  Edit_Arguments->setObjectName(QStringLiteral("Edit_Arguments"));

  FieldsLayout()->addWidget(Label_Link);
  auto* linkRow = new QHBoxLayout();
  linkRow->addWidget(Edit_Link, 1);
  linkRow->addWidget(Button_LinkBrowse);
  FieldsLayout()->addLayout(linkRow);
  FieldsLayout()->addWidget(Label_Arguments);
  FieldsLayout()->addWidget(Edit_Arguments);
  // Clicked placeholders go into the arguments; the program path gets none.
  AddFieldLists(Edit_Arguments, QStringLiteral("Click on a recognition field to add it to the arguments"),
                QStringLiteral("Click on a call field to add it to the arguments"));
  // The lambda reads the defaults when the link is clicked, so it uses those
  // ScriptRecordToControls loaded last, although they are still empty here.
  AddResetLink(QStringLiteral("Restore the default program and arguments"), [this] {
    Edit_Link->setText(mBaseLink);
    Edit_Arguments->setText(mBaseArguments);
    StateChanged();
  });

  connect(Button_LinkBrowse, &QPushButton::clicked, this, [this] {
    // An empty result means no file was chosen, and the current program stays.
    const QString file = ChooseApplicationFile(this, Translate(QStringLiteral("Browse")), Edit_Link->text());
    if (!file.isEmpty())
      Edit_Link->setText(file);
    StateChanged();
  });
  // textChanged also fires for setText, so filling the fields from the record reports a change
  // just as typing does.
  connect(Edit_Link, &QLineEdit::textChanged, this, [this] { StateChanged(); });
  connect(Edit_Arguments, &QLineEdit::textChanged, this, [this] { StateChanged(); });
}

void TWizardStepScriptOpenApplicationFrame::TranslateCaptions()
{
  TWizardStepScriptActionFrame::TranslateCaptions();
  SetPageHeader(Translate(QStringLiteral("Configure the application you want to start")));
  Label_Link->setText(Translate(QStringLiteral("Program")));
  Button_LinkBrowse->setText(Translate(QStringLiteral("Browse")));
  Label_Arguments->setText(Translate(QStringLiteral("Arguments")));
}

void TWizardStepScriptOpenApplicationFrame::ScriptRecordToControls()
{
  CommonToControls();
  // A record without a program shows this path, which ControlsToScriptRecord then stores like one
  // the user typed.
  Edit_Link->setText(mScriptRecord.ApplicationExePath.isEmpty()
                         ? QStringLiteral("c:\\windows\\system32\\notepad.exe")
                         : mScriptRecord.ApplicationExePath);
  Edit_Arguments->setText(mScriptRecord.ApplicationArguments);
  // Drops the defaults of a record loaded earlier; they stay empty if there is no script element.
  mBaseLink.clear();
  mBaseArguments.clear();
  // The document owns the nodes, so it is declared here to live as long as the element is read.
  QDomDocument document;
  const QDomElement script = ScriptFileElement(document);
  if (!script.isNull()) {
    mBaseLink = ElementText(script, QStringLiteral("openlink"));
    mBaseArguments = ElementText(script, QStringLiteral("openarguments"));
  }
  // One default is enough to offer the link. If the script has only a program, a reset also
  // empties the arguments.
  ShowResetLink(!mBaseLink.isEmpty() || !mBaseArguments.isEmpty());
}

// Texts are stored as they stand, with no trimming or check that the program exists.
void TWizardStepScriptOpenApplicationFrame::ControlsToScriptRecord()
{
  CommonFromControls();
  mScriptRecord.ApplicationExePath = Edit_Link->text();
  mScriptRecord.ApplicationArguments = Edit_Arguments->text();
}
