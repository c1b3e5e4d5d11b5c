/*
 * Edits the single web address of a script and moves it between Edit_Link and
 * mScriptRecord.WebPage. On loading, the received address is also kept as the reset value if the
 * script file defines one.
 */
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TWizardStepScriptOpenWebpageFrame::TWizardStepScriptOpenWebpageFrame(
    QWidget* aOwner, const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptActionFrame(aOwner, aDatasourceFields)
{
  Label_Link = new QLabel(QStringLiteral("Webpage"), this);
  Label_Link->setObjectName(QStringLiteral("Label_Link"));
  Edit_Link = new QLineEdit(this);
  Edit_Link->setObjectName(QStringLiteral("Edit_Link"));
  FieldsLayout()->addWidget(Label_Link);
  FieldsLayout()->addWidget(Edit_Link);
  // The address field itself is the target, so a clicked placeholder can become part of the query.
  AddFieldLists(Edit_Link, QStringLiteral("Click on a recognition field to add it to the webpage"),
                QStringLiteral("Click on a call field to add it to the webpage"));
  AddResetLink(QStringLiteral("Restore the default webpage"), [this] {
    // Read at click time, so the value is the one from the latest load.
    Edit_Link->setText(mBaseWebpage);
    StateChanged();
  });
  connect(Edit_Link, &QLineEdit::textChanged, this, [this] { StateChanged(); });
}

void TWizardStepScriptOpenWebpageFrame::TranslateCaptions()
{
  TWizardStepScriptActionFrame::TranslateCaptions();
  SetPageHeader(Translate(QStringLiteral("Enter the webpage you want to open")));
  Label_Link->setText(Translate(QStringLiteral("Webpage")));
}

void TWizardStepScriptOpenWebpageFrame::ScriptRecordToControls()
{
  CommonToControls();
  // An empty address is replaced by the search address, ready for a query to be added at its end.
  Edit_Link->setText(mScriptRecord.WebPage.isEmpty() ? DefaultWebpage() : mScriptRecord.WebPage);
  mBaseWebpage.clear();
  QDomDocument document;
  const QDomElement script = ScriptFileElement(document);
  bool hasWebpage = false;
  // Only the flag matters here: the element's text is ignored and its presence decides whether a
  // reset value exists.
  if (!script.isNull())
    ElementText(script, QStringLiteral("webpage"), &hasWebpage);
  // The address the page received already has its type placeholders bound to this recognition.
  if (hasWebpage)
    mBaseWebpage = mScriptRecord.WebPage;
  // Without a webpage element the reset value stays empty and no link is shown.
  ShowResetLink(!mBaseWebpage.isEmpty());
}

void TWizardStepScriptOpenWebpageFrame::ControlsToScriptRecord()
{
  CommonFromControls();
  mScriptRecord.WebPage = Edit_Link->text();
}
