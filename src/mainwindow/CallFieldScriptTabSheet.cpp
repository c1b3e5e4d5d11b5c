/*
 * Shows one script of the DefaultScripts record and lets the user configure, test, enable, disable
 * or delete it. The page keeps just the script's index: showing, testing, enabling and deleting
 * fetch the record anew through a callback and check the index against it, while configuring
 * passes the index on. Changes go back through callbacks too, and the page does not redraw itself
 * after them. SetScriptIndex therefore has to come before ShowScript, and the owner calls
 * ShowScript again when the script has changed.
 */
#include "mainwindow/CallFieldScriptTabSheet.h"

#include "mainwindow/ConfigurationFormControls.h"
#include "mainwindow/TranslatedMessageBox.h"
#include "widgets/KeyPressPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

TCallFieldScriptTabSheet::TCallFieldScriptTabSheet(QWidget* aParent) : TConfigurationFormTabSheet(aParent)
{
  setObjectName(QStringLiteral("TabSheet_CallFieldScript"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 4, 8, 0);
  layout->setVerticalSpacing(6);
  Label_CallFieldScriptHeader = NewSectionHeader(this, "Label_CallFieldScriptHeader");
  mActionCallFieldScriptInfo = NewLinkAction(this, false);
  mActionCallFieldScriptInfo->setObjectName(QStringLiteral("mActionCallFieldScriptInfo"));
  SetActionCaption(mActionCallFieldScriptInfo, QStringLiteral("Configure"));
  mActionCallFieldScriptInfo->OnClick([this](TKeyPressPanel*) { ActionCallFieldScriptInfoClick(); });
  mActionCallFieldScriptTest = NewLinkAction(this, false);
  mActionCallFieldScriptTest->setObjectName(QStringLiteral("mActionCallFieldScriptTest"));
  SetActionCaption(mActionCallFieldScriptTest, QStringLiteral("Test"));
  mActionCallFieldScriptTest->OnClick([this](TKeyPressPanel*) { ActionCallFieldScriptTestClick(); });
  auto* headerActions = new QHBoxLayout();
  headerActions->setSpacing(12);
  headerActions->addWidget(mActionCallFieldScriptTest);
  headerActions->addWidget(mActionCallFieldScriptInfo);
  layout->addWidget(Label_CallFieldScriptHeader, 0, 0);
  layout->addLayout(headerActions, 0, 1, Qt::AlignRight);
  Memo_CallFieldScriptSettings = new QPlainTextEdit(this);
  Memo_CallFieldScriptSettings->setObjectName(QStringLiteral("Memo_CallFieldScriptSettings"));
  Memo_CallFieldScriptSettings->setReadOnly(true);
  Memo_CallFieldScriptSettings->setFrameShape(QFrame::NoFrame);
  Memo_CallFieldScriptSettings->setMaximumHeight(220);
  layout->addWidget(Memo_CallFieldScriptSettings, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  // This button gets its caption in ShowScript, since it depends on the script; the delete button
  // and the header get theirs in LanguageChanged.
  Button_ScriptEnable = NewFormButton(this, "Button_ScriptEnable");
  BitBtn_CallFieldScriptDelete = NewFormButton(this, "BitBtn_CallFieldScriptDelete");
  BitBtn_CallFieldScriptDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  connect(Button_ScriptEnable, &QPushButton::clicked, this, [this] { Button_ScriptEnableClick(); });
  connect(BitBtn_CallFieldScriptDelete, &QPushButton::clicked, this,
          [this] { BitBtn_CallFieldScriptDeleteClick(); });
  buttons->addWidget(Button_ScriptEnable);
  buttons->addWidget(BitBtn_CallFieldScriptDelete);
  buttons->addStretch(1);
  layout->addLayout(buttons, 2, 0, 1, 2);
  // Spare width goes to the header's column and spare height to the empty row 3, which keeps the
  // controls packed at the top.
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(3, 1);
}

TCallFieldScriptTabSheet::TReplicatorInfoRecord TCallFieldScriptTabSheet::DefaultScripts() const
{
  // Without a callback a default record comes back, so callers can go straight to the range check
  // on Scripts.
  return mGetReplicatorInfoRecordEvent ? mGetReplicatorInfoRecordEvent(DefaultScriptsId)
                                       : TReplicatorInfoRecord{};
}

std::optional<QString> TCallFieldScriptTabSheet::ShowScript()
{
  const TReplicatorInfoRecord record = DefaultScripts();
  // On a bad index the controls keep their former contents; the empty answer tells the caller that
  // nothing was written.
  if (mScriptIndex < 0 || mScriptIndex >= record.Scripts.size())
    return std::nullopt;
  const TCorvanti2014CommunicationReplicatorScriptRecord& script = record.Scripts.at(mScriptIndex);

  QStringList lines{script.Name};
  if (!script.SubHeader.trimmed().isEmpty())
    lines << script.SubHeader;
  lines << QString();
  QString action;
  switch (script.ScriptType) {
  // Either half may be missing. With both, the line reads "Perform an action in application X with
  // caption Y"; with neither, action stays empty and no line is added below.
  case eCorvanti2014CommunicationReplicatorScriptTypeFindApplication: {
    QStringList halves;
    if (!script.ApplicationExePath.isEmpty())
      halves << Translate(QStringLiteral("Perform an action in application")) + QLatin1Char(' ') +
                    script.ApplicationExePath;
    if (!script.ApplicationCaption.isEmpty())
      halves << Translate(QStringLiteral("with caption")) + QLatin1Char(' ') + script.ApplicationCaption;
    action = halves.join(QLatin1Char(' '));
    break;
  }
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication:
    action = Translate(QStringLiteral("Open application")) + QLatin1Char(' ') + script.ApplicationExePath;
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage:
    action = Translate(QStringLiteral("Open webpage")) + QLatin1Char(' ') + script.WebPage;
    break;
  default: break;
  }
  if (!action.isEmpty())
    lines << action << QString();
  // The keystrokes are counted, not listed: three of them give "[+ 3 keystrokes]" in English.
  if (!script.KeyStrokes.isEmpty())
    lines << QStringLiteral("[+ ") + QString::number(script.KeyStrokes.size()) + QLatin1Char(' ') +
                 Translate(QStringLiteral("keystrokes")) + QLatin1Char(']')
          << QString();
  if (!script.Enabled)
    lines << Translate(QStringLiteral("This script is currently disabled"));
  Memo_CallFieldScriptSettings->setPlainText(lines.join(QLatin1Char('\n')));
  SetTextColour(Memo_CallFieldScriptSettings, script.Enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
  // The caption names what a click will do, the opposite of the present state.
  Button_ScriptEnable->setText(
      Translate(script.Enabled ? QStringLiteral("Disable") : QStringLiteral("Enable")));
  return script.Name;
}

void TCallFieldScriptTabSheet::LanguageChanged()
{
  // The memo and the enable button are not touched here, so ShowScript has to run again before
  // they appear in the new language.
  SetActionCaption(mActionCallFieldScriptInfo, Translate(QStringLiteral("Configure")));
  SetActionCaption(mActionCallFieldScriptTest, Translate(QStringLiteral("Test")));
  BitBtn_CallFieldScriptDelete->setText(Translate(QStringLiteral("Delete")));
  Label_CallFieldScriptHeader->setText(Translate(QStringLiteral("Script settings")));
}

std::vector<QWidget*> TCallFieldScriptTabSheet::TabOrder() const
{
  return {mActionCallFieldScriptInfo, mActionCallFieldScriptTest, Memo_CallFieldScriptSettings,
          Button_ScriptEnable, BitBtn_CallFieldScriptDelete};
}

void TCallFieldScriptTabSheet::ActionCallFieldScriptInfoClick()
{
  if (mScriptIndex >= 0 && mOpenWizardFormScriptEvent)
    mOpenWizardFormScriptEvent(DefaultScriptsId, mScriptIndex);
}

void TCallFieldScriptTabSheet::ActionCallFieldScriptTestClick()
{
  const TReplicatorInfoRecord record = DefaultScripts();
  if (mScriptIndex < 0 || mScriptIndex >= record.Scripts.size() || !mTestScriptEvent)
    return;
  // The callback gets the script itself, not its index. Enabled is not checked here, so a disabled
  // script is passed on as well.
  mTestScriptEvent(record.Scripts.at(mScriptIndex));
}

void TCallFieldScriptTabSheet::Button_ScriptEnableClick()
{
  if (mScriptIndex < 0)
    return;
  const TReplicatorInfoRecord record = DefaultScripts();
  if (mScriptIndex >= record.Scripts.size())
    return;
  // The new state is the inverse of the one just fetched, not of the caption shown, which may be
  // older.
  if (mScriptEnableEvent)
    mScriptEnableEvent(DefaultScriptsId, mScriptIndex, !record.Scripts.at(mScriptIndex).Enabled);
}

void TCallFieldScriptTabSheet::BitBtn_CallFieldScriptDeleteClick()
{
  if (mScriptIndex < 0)
    return;
  // The page's index can be changed while the question is open; the copy keeps the index for which
  // it was asked.
  const int index = mScriptIndex;
  // "No" is the default button, so a stray Enter key deletes nothing.
  const auto answer = ExecTranslatedMessageBox(
      window(), QMessageBox::Warning, window()->windowTitle(),
      Translate(
          QStringLiteral("Are you sure you want to delete this script? This action cannot be reversed.")),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No, TranslateEvent());
  if (answer != QMessageBox::Yes)
    return;
  // Fetched after the answer, so that changes made while the question was open are not overwritten
  // by an older copy.
  TReplicatorInfoRecord record = DefaultScripts();
  if (index >= record.Scripts.size())
    return;
  // Later scripts move up one place: removing index 1 of three makes the former 2 the new 1. The
  // page's own index is left alone, so selecting anew is up to the owner.
  record.Scripts.removeAt(index);
  if (mSetReplicatorInfoRecordEvent)
    mSetReplicatorInfoRecordEvent(record);
}
