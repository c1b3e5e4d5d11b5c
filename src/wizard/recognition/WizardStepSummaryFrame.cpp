/*
 * Shows three pairs of labels, a bold header beside its value, for the application, the
 * recognition and the scripts. TranslateCaptions() fills the headers and ShowSummary() the values,
 * so the values keep the language they were made in until ShowSummary() is called again.
 * ScriptsSummary() is static and uses nothing but its arguments, so the script text can be made
 * without a page.
 */
#include "wizard/recognition/WizardStepSummaryFrame.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>

namespace {

// Makes a bold header, or a value that wraps and can be selected with the mouse for copying. The
// object name is the member's name.
QLabel* NewLabel(QWidget* aParent, const char* aName, bool aHeader)
{
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  // Names of applications, sources and scripts come from users and servers: never markup.
  label->setTextFormat(Qt::PlainText);
  if (aHeader) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  } else {
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  // Top alignment keeps a header level with the first line of a value that runs over several
  // lines.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

} // namespace

TWizardStepSummaryFrame::TWizardStepSummaryFrame(QWidget* aOwner) : TWizardStepFrame(aOwner)
{
  Label_ApplicationHeader = NewLabel(this, "Label_ApplicationHeader", true);
  Label_ApplicationValue = NewLabel(this, "Label_ApplicationValue", false);
  Label_RecognitionHeader = NewLabel(this, "Label_RecognitionHeader", true);
  Label_RecognitionValue = NewLabel(this, "Label_RecognitionValue", false);
  Label_ScriptsHeader = NewLabel(this, "Label_ScriptsHeader", true);
  Label_ScriptsValue = NewLabel(this, "Label_ScriptsValue", false);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(16, 48, 16, 12);
  layout->setHorizontalSpacing(16);
  layout->setVerticalSpacing(10);
  layout->addWidget(Label_ApplicationHeader, 0, 0);
  layout->addWidget(Label_ApplicationValue, 0, 1);
  layout->addWidget(Label_RecognitionHeader, 1, 0);
  layout->addWidget(Label_RecognitionValue, 1, 1);
  layout->addWidget(Label_ScriptsHeader, 2, 0);
  layout->addWidget(Label_ScriptsValue, 2, 1);
  layout->setColumnStretch(1, 1);
  // Row 3 holds no widget; it takes the spare height, so the three rows stay together at the top.
  layout->setRowStretch(3, 1);
}

void TWizardStepSummaryFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Summary")));
  Label_ApplicationHeader->setText(Translate(QStringLiteral("Application")));
  Label_RecognitionHeader->setText(Translate(QStringLiteral("Recognition")));
  Label_ScriptsHeader->setText(Translate(QStringLiteral("Scripts")));
}

void TWizardStepSummaryFrame::ShowSummary(const QString& aApplicationName, const QString& aDatasourceSummary,
                                          const TScripts& aScripts)
{
  // An empty name stands for an application without a preset name and gets a general text instead
  // of a blank.
  Label_ApplicationValue->setText(aApplicationName.isEmpty() ? Translate(QStringLiteral("Custom application"))
                                                             : aApplicationName);
  Label_RecognitionValue->setText(aDatasourceSummary);
  Label_ScriptsValue->setText(
      ScriptsSummary(aScripts, [this](const QString& aText) { return Translate(aText); }));
}

// Builds each line from the name, a phrase for the script type and the number of keystrokes. A
// script Call that finds crm.exe with caption Customers and has 3 keystrokes becomes "Call:
// Perform an action in application crm.exe with caption Customers [+ 3 keystrokes]".
QString TWizardStepSummaryFrame::ScriptsSummary(const TScripts& aScripts, const TTranslate& aTranslate)
{
  const auto translate = [&](const char* aText) {
    const QString text = QLatin1String(aText);
    // An empty aTranslate is allowed and leaves the English phrases; calling an empty
    // std::function would throw.
    return aTranslate ? aTranslate(text) : text;
  };
  if (aScripts.isEmpty())
    return translate("No scripts defined");

  const QString space = QStringLiteral(" ");
  QString summary;
  for (const auto& script : aScripts) {
    QString line = script.Name + QStringLiteral(": ");
    switch (script.ScriptType) {
    case eCorvanti2014CommunicationReplicatorScriptTypeFindApplication: {
      const bool hasPath = !script.ApplicationExePath.isEmpty();
      const bool hasCaption = !script.ApplicationCaption.isEmpty();
      // Path and caption are each optional. With only a caption the path is left out, and with
      // neither the phrase is dropped too.
      if (hasPath || hasCaption)
        line += translate("Perform an action in application");
      if (hasPath)
        line += space + script.ApplicationExePath;
      if (hasCaption)
        line += space + translate("with caption") + space + script.ApplicationCaption;
      break;
    }
    case eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication:
      line += translate("Open application") + space + script.ApplicationExePath;
      break;
    case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage:
      line += translate("Open webpage") + space + script.WebPage;
      break;
    case eCorvanti2014CommunicationReplicatorScriptTypeCSD:
    // These types have no phrase: the line keeps the name and colon, plus the keystrokes if there
    // are any.
    case eCorvanti2014CommunicationReplicatorScriptTypeNone: break;
    }
    if (!script.KeyStrokes.isEmpty())
      line += QStringLiteral(" [+ ") + QString::number(script.KeyStrokes.size()) + space +
              translate("keystrokes") + QStringLiteral("]");
    // The last line gets its line break too, unlike the text for an empty list.
    summary += line + QLatin1Char('\n');
  }
  return summary;
}
