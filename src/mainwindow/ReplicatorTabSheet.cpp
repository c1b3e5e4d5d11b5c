/*
 * Builds the page of one recognition and fills it from a record fetched through a callback each
 * time it is needed. Between calls the page remembers the recognition only by mReplicatorId, so
 * SetReplicatorId has to come before ShowReplicatorDetails, which fetches the record once and
 * hands it to the helpers for notification, scripts and synchronization. Clicks leave through
 * callbacks that carry the id or the script; one that is not set is skipped. The click handlers do
 * not redraw the page, so a change made by a callback shows after the next ShowReplicatorDetails.
 */
#include "mainwindow/ReplicatorTabSheet.h"

#include "mainwindow/ConfigurationFormControls.h"
#include "mainwindow/ConfigurationFormTexts.h"
#include "mainwindow/TranslatedMessageBox.h"
#include "widgets/KeyPressPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// Creates the widgets once; later calls change only texts, colours, visibility and enabled state,
// except for the script lines, which are rebuilt. The system clock applies until SetClock replaces
// it.
TReplicatorTabSheet::TReplicatorTabSheet(QWidget* aParent)
    : TConfigurationFormTabSheet(aParent), mClock(TConfigurationFormClock::System())
{
  using enum TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum;
  setObjectName(QStringLiteral("TabSheet_Replicator"));
  setAutoFillBackground(true);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 4, 8, 0);
  layout->setHorizontalSpacing(12);
  layout->setVerticalSpacing(4);
  // Column 0 is the indent: headers start in it, content in column 1. Column 2 takes the spare
  // width, which keeps the links of column 3 at the right edge.
  layout->setColumnMinimumWidth(0, 16);
  layout->setColumnStretch(2, 1);
  // The next free grid row, advanced by addSection and by the lines that add content. The first
  // section fills rows 0 to 2 with header, summary and note; the second has its gap in row 3 and
  // its header in row 4. A widget added without advancing it would share a cell with the next one.
  int row = 0;
  // A section: bold header on the left, "Configure" on the right, its content indented below.
  auto addSection = [&](QLabel*& aHeader, const char* aHeaderName, TKeyPressPanel*& aAction,
                        const char* aActionName, std::function<void()> aClick) {
    // The gap belongs above a section, so the first one has none.
    if (row > 0)
      layout->setRowMinimumHeight(row++, 10);
    aHeader = NewSectionHeader(this, aHeaderName);
    aAction = NewLinkAction(this, false);
    aAction->setObjectName(QLatin1String(aActionName));
    SetActionCaption(aAction, QStringLiteral("Configure"));
    // The callback is moved into the link's handler because the handler outlives this call and its
    // parameters. The wrapper drops the panel argument, which the section callbacks have no use
    // for.
    aAction->OnClick([click = std::move(aClick)](TKeyPressPanel*) { click(); });
    layout->addWidget(aHeader, row, 0, 1, 3);
    layout->addWidget(aAction, row, 3, Qt::AlignRight);
    ++row;
  };

  addSection(Label_ReplicatorSourceInfoHeader, "Label_ReplicatorSourceInfoHeader",
             mActionReplicatorSourceInfo, "mActionReplicatorSourceInfo",
             [this] { OpenWizardFormRecognition(eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll); });
  Label_ReplicatorSourceInfo = NewFormLabel(this, "Label_ReplicatorSourceInfo");
  Label_ReplicatorSourceInfo->setWordWrap(true);
  layout->addWidget(Label_ReplicatorSourceInfo, row++, 1, 1, 3);
  Label_ReplicatorSourceInfoCannotModify = NewFormLabel(this, "Label_ReplicatorSourceInfoCannotModify");
  SetTextColour(Label_ReplicatorSourceInfoCannotModify, QColor(128, 128, 128));
  layout->addWidget(Label_ReplicatorSourceInfoCannotModify, row++, 1, 1, 3);

  addSection(Label_ReplicatorLocationInfoHeader, "Label_ReplicatorLocationInfoHeader",
             mActionReplicatorLocationInfo, "mActionReplicatorLocationInfo",
             [this] { ActionReplicatorLocationInfoClick(); });
  Label_ReplicatorAreaCode = NewFormLabel(this, "Label_ReplicatorAreaCode");
  Label_ReplicatorAreaCodeValue = NewFormLabel(this, "Label_ReplicatorAreaCodeValue");
  Label_ReplicatorCountryCode = NewFormLabel(this, "Label_ReplicatorCountryCode");
  Label_ReplicatorCountryCodeValue = NewFormLabel(this, "Label_ReplicatorCountryCodeValue");
  layout->addWidget(Label_ReplicatorAreaCode, row, 1);
  layout->addWidget(Label_ReplicatorAreaCodeValue, row++, 2);
  layout->addWidget(Label_ReplicatorCountryCode, row, 1);
  layout->addWidget(Label_ReplicatorCountryCodeValue, row++, 2);

  addSection(Label_ReplicatorClientNotificationHeader, "Label_ReplicatorClientNotificationHeader",
             mActionReplicatorClientNotification, "mActionReplicatorClientNotification", [this] {
               OpenWizardFormRecognition(
                   eCorvanti2014CommunicationCommandReplicatorInfoUpdateClientNotification);
             });
  RichEdit_ReplicatorClientNotification = new QTextEdit(this);
  RichEdit_ReplicatorClientNotification->setObjectName(
      QStringLiteral("RichEdit_ReplicatorClientNotification"));
  RichEdit_ReplicatorClientNotification->setReadOnly(true);
  RichEdit_ReplicatorClientNotification->setFixedHeight(72);
  RichEdit_ReplicatorClientNotification->setStyleSheet(
      QStringLiteral("QTextEdit { border: 1px solid #d2d2d2; background: #fafafa; }"));
  layout->addWidget(RichEdit_ReplicatorClientNotification, row++, 1, 1, 3);

  addSection(Label_ReplicatorScriptsHeader, "Label_ReplicatorScriptsHeader", mActionReplicatorScriptsInfo,
             "mActionReplicatorScriptsInfo", [this] {
               OpenWizardFormRecognition(eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts);
             });
  // Stays empty here; ShowReplicatorScripts fills it. The layout must be set now, since that
  // method uses it without a null check.
  Panel_ReplicatorScripts = new QWidget(this);
  Panel_ReplicatorScripts->setObjectName(QStringLiteral("Panel_ReplicatorScripts"));
  auto* scriptsLayout = new QVBoxLayout(Panel_ReplicatorScripts);
  scriptsLayout->setContentsMargins(0, 0, 0, 0);
  scriptsLayout->setSpacing(0);
  layout->addWidget(Panel_ReplicatorScripts, row++, 1, 1, 3);

  addSection(Label_ReplicatorSynchronizationHeader, "Label_ReplicatorSynchronizationHeader",
             mActionReplicatorSynchronizationInfo, "mActionReplicatorSynchronizationInfo",
             [this] { ActionReplicatorSynchronizationInfoClick(); });
  Label_ReplicatorSynchronizationRecordsFound =
      NewFormLabel(this, "Label_ReplicatorSynchronizationRecordsFound");
  Label_ReplicatorNextSynchronization = NewFormLabel(this, "Label_ReplicatorNextSynchronization");
  Label_ReplicatorFailReason = NewFormLabel(this, "Label_ReplicatorFailReason");
  Label_ReplicatorFailReason->setWordWrap(true);
  SetTextColour(Label_ReplicatorFailReason, QColor(255, 0, 0));
  layout->addWidget(Label_ReplicatorSynchronizationRecordsFound, row++, 1, 1, 3);
  layout->addWidget(Label_ReplicatorNextSynchronization, row++, 1, 1, 3);
  layout->addWidget(Label_ReplicatorFailReason, row++, 1, 1, 3);
  Button_ReplicatorSynchronizeNow = NewFormButton(this, "Button_ReplicatorSynchronizeNow");
  Button_ReplicatorSynchronizeNow->setText(QStringLiteral("Synchronize now"));
  // Passing this as the context object ends the connection with the page, so the lambda cannot run
  // on a destroyed one.
  connect(Button_ReplicatorSynchronizeNow, &QPushButton::clicked, this,
          [this] { Button_ReplicatorSynchronizeNowClick(); });
  layout->addWidget(Button_ReplicatorSynchronizeNow, row++, 1, 1, 2, Qt::AlignLeft);

  layout->setRowMinimumHeight(row++, 14);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  Button_ReplicatorEnable = NewFormButton(this, "Button_ReplicatorEnable");
  BitBtn_ReplicatorDelete = NewFormButton(this, "BitBtn_ReplicatorDelete");
  BitBtn_ReplicatorDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  connect(Button_ReplicatorEnable, &QPushButton::clicked, this, [this] { Button_ReplicatorEnableClick(); });
  connect(BitBtn_ReplicatorDelete, &QPushButton::clicked, this, [this] { BitBtn_ReplicatorDeleteClick(); });
  buttons->addWidget(Button_ReplicatorEnable);
  buttons->addWidget(BitBtn_ReplicatorDelete);
  buttons->addStretch(1);
  layout->addLayout(buttons, row++, 0, 1, 4);
  // The row is now the unused one below the buttons. Giving it the stretch keeps the sections
  // together at the top when the page is higher than its content.
  layout->setRowStretch(row, 1);
}

// Without a callback the answer is a default record, so callers need no test of their own but must
// cope with empty fields and no scripts.
TReplicatorTabSheet::TReplicatorInfoRecord
TReplicatorTabSheet::ReplicatorInfoRecord(const QString& aReplicatorId) const
{
  return mGetReplicatorInfoRecordEvent ? mGetReplicatorInfoRecordEvent(aReplicatorId)
                                       : TReplicatorInfoRecord{};
}

// Empty without a callback; any recognition that names a creator computer then counts as one from
// another computer.
QString TReplicatorTabSheet::ThisComputerName() const
{
  return mGetThisComputerNameEvent ? mGetThisComputerNameEvent() : QString();
}

void TReplicatorTabSheet::SetReplicatorId(const QString& aReplicatorId)
{
  // Compared before the id is overwritten. Selecting the same recognition again therefore keeps
  // its message.
  if (aReplicatorId != mReplicatorId)
    Label_ReplicatorFailReason->clear();
  mReplicatorId = aReplicatorId;
}

// Shows the text as given, without translating it. It stays through redraws of an enabled
// recognition until another one is selected or this one is drawn as disabled.
void TReplicatorTabSheet::ShowSynchronizationMessage(const QString& aMessage)
{
  Label_ReplicatorFailReason->setText(aMessage);
}

// Renews only the fixed texts. The enable button, the "Test" links, the synchronization lines and
// the translated parts of the notification depend on the record and are written by
// ShowReplicatorDetails, which has to run as well after a change of language.
void TReplicatorTabSheet::LanguageChanged()
{
  const QString configure = Translate(QStringLiteral("Configure"));
  for (TKeyPressPanel* action :
       {mActionReplicatorSourceInfo, mActionReplicatorLocationInfo, mActionReplicatorClientNotification,
        mActionReplicatorScriptsInfo, mActionReplicatorSynchronizationInfo})
    SetActionCaption(action, configure);
  BitBtn_ReplicatorDelete->setText(Translate(QStringLiteral("Delete")));
  Label_ReplicatorSourceInfoHeader->setText(Translate(QStringLiteral("Source info")));
  Label_ReplicatorLocationInfoHeader->setText(Translate(QStringLiteral("Location info")));
  Label_ReplicatorAreaCode->setText(Translate(QStringLiteral("Database area code")) + QLatin1Char(':'));
  Label_ReplicatorCountryCode->setText(Translate(QStringLiteral("Database country code")) + QLatin1Char(':'));
  Label_ReplicatorScriptsHeader->setText(Translate(QStringLiteral("Action")));
  Label_ReplicatorClientNotificationHeader->setText(Translate(QStringLiteral("Client call notification")));
  Label_ReplicatorSynchronizationHeader->setText(Translate(QStringLiteral("Synchronization info")));
  Button_ReplicatorSynchronizeNow->setText(Translate(QStringLiteral("Synchronize now")));
}

// Follows the page from top to bottom. The "Test" links sit between the scripts link and the
// synchronization link, and their number changes with the recognition.
std::vector<QWidget*> TReplicatorTabSheet::TabOrder() const
{
  std::vector<QWidget*> chain{mActionReplicatorSourceInfo, mActionReplicatorLocationInfo,
                              mActionReplicatorClientNotification, mActionReplicatorScriptsInfo};
  // The links are grandchildren of the panel, inside the line widgets; findChildren finds them
  // because it searches recursively by default.
  for (QWidget* test : Panel_ReplicatorScripts->findChildren<TKeyPressPanel*>())
    chain.push_back(test);
  chain.insert(chain.end(), {mActionReplicatorSynchronizationInfo, Button_ReplicatorSynchronizeNow,
                             Button_ReplicatorEnable, BitBtn_ReplicatorDelete});
  return chain;
}

// Draws all sections from one fetched record, so they agree with each other even if the list
// changes in the meantime.
void TReplicatorTabSheet::ShowReplicatorDetails()
{
  // Neither case is a recognition with details; the page keeps what it showed before.
  if (mReplicatorId.isEmpty() || mReplicatorId == DefaultScriptsId)
    return;
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(mReplicatorId);
  // An exact comparison that includes upper and lower case. Two empty names are equal and count as
  // this computer.
  const bool otherComputer = record.CreatorComputerName != ThisComputerName();

  // Source info.
  mActionReplicatorSourceInfo->setVisible(!otherComputer);
  Label_ReplicatorSourceInfoCannotModify->setVisible(otherComputer);
  Label_ReplicatorSourceInfoCannotModify->setText(
      otherComputer ? Translate(QStringLiteral("Can only be modified from computer")) + QLatin1Char(' ') +
                          record.CreatorComputerName
                    : QString());
  // The summary comes from the owner, so the page needs no knowledge of the kinds of data source.
  // Without a callback the line is empty.
  Label_ReplicatorSourceInfo->setText(
      mGetDatasourceSummaryEvent
          ? mGetDatasourceSummaryEvent(record.DatasourceType, record.DatasourceSettings)
          : QString());

  // Location info.
  Label_ReplicatorAreaCodeValue->setText(
      GetIdentifierValue(record.NumberSettings, QStringLiteral("AreaCode")).toString());
  Label_ReplicatorCountryCodeValue->setText(
      GetIdentifierValue(record.NumberSettings, QStringLiteral("CountryCode")).toString());

  ShowClientNotification(record.NotificationTemplate);
  ShowReplicatorScripts(record);
  ShowSynchronizationInfo(record);

  Button_ReplicatorEnable->setText(
      Translate(record.Enabled ? QStringLiteral("Disable") : QStringLiteral("Enable")));
  Button_ReplicatorEnable->setProperty("Tag", record.Enabled);
  BitBtn_ReplicatorDelete->setText(Translate(QStringLiteral("Delete")));
}

// Writes the template as coloured text, header in bold and body below it. Names of fields stand
// where a real call would have values.
void TReplicatorTabSheet::ShowClientNotification(
    const TCorvanti2014CommunicationNotificationTemplateRecord& aTemplate)
{
  QTextEdit* edit = RichEdit_ReplicatorClientNotification;
  edit->clear();
  // Created after clear, so it starts at the beginning of an empty document. Read-only mode stops
  // the user's typing, not changes made through a cursor.
  QTextCursor cursor(edit->document());
  QTextCharFormat plain;
  plain.setFontPointSize(8);
  plain.setFontFamilies({mNotificationFontFamily});
  plain.setForeground(QColor(0, 0, 0));

  // Splits a line into segments and inserts each with its own copy of the base format, so the
  // colour of a field does not run on into the text after it.
  auto writeLine = [&](const QString& aLine, bool aBold) {
    QTextCharFormat base = plain;
    base.setFontWeight(aBold ? QFont::Bold : QFont::Normal);
    for (const TTemplateSegment& segment : SplitTemplateLine(aLine)) {
      QTextCharFormat format = base;
      QString text = segment.Text;
      // Recognition fields are blue and keep their text as it stands; call fields are green and
      // are translated. Other segments stay black and are inserted unchanged.
      if (segment.Kind == TTemplateSegment::eRecognitionField) {
        format.setForeground(QColor(0, 0, 255));
      } else if (segment.Kind == TTemplateSegment::eCallField) {
        format.setForeground(QColor(0, 128, 0));
        text = Translate(segment.Text);
      }
      cursor.insertText(text, format);
    }
  };
  writeLine(aTemplate.Header, true);
  for (const QString& line : aTemplate.Body) {
    // The break goes before each body line, not after it, so the text has no empty line at its
    // end: a header and two body lines make three lines.
    cursor.insertText(QStringLiteral("\n"), plain);
    writeLine(line, false);
  }
}

// Replaces all script lines with one for each script of the record: icon, name and "Test" link. No
// scripts leaves the panel empty.
void TReplicatorTabSheet::ShowReplicatorScripts(const TReplicatorInfoRecord& aRecord)
{
  QLayout* layout = Panel_ReplicatorScripts->layout();
  // takeAt hands the item over to the caller and does not touch its widget, so both have to be
  // deleted. Taking index 0 until null is returned empties the layout without an index that
  // shifts.
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deleted at once rather than with deleteLater, because TabOrder searches the panel's children
    // and would still find the old links.
    if (QWidget* widget = item->widget())
      delete widget;
    delete item;
  }
  const QPixmap icon(QStringLiteral(":/mainwindow/ACTION_15X16"));
  for (int index = 0; index < aRecord.Scripts.size(); ++index) {
    const TCorvanti2014CommunicationReplicatorScriptRecord& script = aRecord.Scripts.at(index);
    auto* line = new QWidget(Panel_ReplicatorScripts);
    line->setFixedHeight(18);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(6);
    auto* image = new QLabel(line);
    image->setTextFormat(Qt::PlainText);
    image->setPixmap(icon);
    image->setFixedSize(15, 16);
    auto* name = new QLabel(line);
    // Set before the text, so that a script name such as "<b>x</b>" shows its tags instead of
    // being read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setText(script.Name);
    name->setObjectName(QStringLiteral("Label_ReplicatorScript_%1").arg(index));
    // Only greys the name; the "Test" link below stays usable for a disabled script.
    name->setEnabled(script.Enabled);
    TKeyPressPanel* test = NewLinkAction(line, false);
    test->setObjectName(QStringLiteral("mActionReplicatorScriptTest_%1").arg(index));
    SetActionCaption(test, Translate(QStringLiteral("Test")));
    test->setFixedHeight(18);
    // A copy for the handler, which runs long after aRecord is gone. The handler holds the id and
    // the index instead of the script, so a click reads the script afresh.
    const QString replicatorId = aRecord.ReplicatorId;
    test->OnClick([this, replicatorId, index](TKeyPressPanel*) { TestScriptClick(replicatorId, index); });
    lineLayout->addWidget(image);
    lineLayout->addWidget(name, 1);
    lineLayout->addWidget(test);
    layout->addWidget(line);
  }
  // Has to follow the loop: the chain of TabOrder contains the links just made and no longer the
  // deleted ones.
  TabOrderChanged();
}

// Decides in turn: a disabled recognition, then the record count, then a service that is not
// active on this computer, and last the progress line. The first and third cases return early with
// the synchronize button disabled.
void TReplicatorTabSheet::ShowSynchronizationInfo(const TReplicatorInfoRecord& aRecord)
{
  if (!aRecord.Enabled) {
    SetTextColour(Label_ReplicatorSynchronizationRecordsFound, QColor(255, 0, 0));
    Label_ReplicatorSynchronizationRecordsFound->setText(
        Translate(QStringLiteral("This recognition is disabled")));
    Label_ReplicatorNextSynchronization->clear();
    // The synchronize-now message is removed here too, since it would contradict a recognition
    // that is switched off.
    Label_ReplicatorFailReason->clear();
    Button_ReplicatorSynchronizeNow->setEnabled(false);
    return;
  }
  // Needed because the same label is red for a disabled recognition and would stay red after it is
  // enabled.
  SetTextColour(Label_ReplicatorSynchronizationRecordsFound, QColor(0, 0, 0));
  // A negative count means no synchronization so far, while 0 is a real result and reads "Current
  // set: 0 phone number records" with its age. The age is taken from the UTC clock, unlike the
  // next update below, which is compared with local time.
  if (aRecord.RecordCount < 0)
    Label_ReplicatorSynchronizationRecordsFound->setText(Translate(QStringLiteral("Not synchronized yet")));
  else
    Label_ReplicatorSynchronizationRecordsFound->setText(
        Translate(QStringLiteral("Current set")) + QStringLiteral(": ") +
        QString::number(aRecord.RecordCount) + QLatin1Char(' ') +
        Translate(QStringLiteral("phone number records")) + QStringLiteral(" (") +
        AgeText(mClock.UtcNow(), aRecord.SynchronizedTimeStamp, TranslateEvent()) + QLatin1Char(')'));

  const bool otherComputer = aRecord.CreatorComputerName != ThisComputerName();
  const int serviceState = mGetVESKStateEvent ? mGetVESKStateEvent() : 0;
  // The service is asked about only for recognitions of this computer; for another computer the
  // state here says nothing. Any state other than 4 counts as not active, including the 0 used
  // when no callback is set.
  if (!otherComputer && serviceState != 4) {
    Label_ReplicatorNextSynchronization->setText(
        Translate(QStringLiteral("Synchronization service is not active")));
    Button_ReplicatorSynchronizeNow->setEnabled(false);
    return;
  }
  const TVESKIntegrationProgressInfoRecord progress = mGetIntegrationStateEvent
                                                          ? mGetIntegrationStateEvent(aRecord.ReplicatorId)
                                                          : TVESKIntegrationProgressInfoRecord{};
  const TDateTime timeDifference = mGetPellamTimeDifferenceEvent ? mGetPellamTimeDifferenceEvent() : 0;
  // Shifts the planned time by the difference supplied. A value of 0 is passed on as 0: with a
  // difference of 0.25 it would otherwise become 0.25 and look like a planned time.
  const TDateTime nextUpdate = aRecord.NextUpdate != 0 ? aRecord.NextUpdate + timeDifference : 0;
  // The computer name is filled in only for a recognition from elsewhere; empty stands for this
  // computer.
  const TSynchronizationLine line = SynchronizationLine(
      progress.TaskStatus, progress.ProgressInfoStatus, progress.ProgressInfoPercentage,
      progress.ProgressInfoProgress, progress.FailReason, mClock.LocalNow(), nextUpdate,
      aRecord.AutoUpdateFlags, otherComputer ? aRecord.CreatorComputerName : QString(), TranslateEvent());
  // Leaves the text and the state of the button as an earlier call set them.
  if (!line.Changed)
    return;
  Label_ReplicatorNextSynchronization->setText(line.Text);
  Button_ReplicatorSynchronizeNow->setEnabled(line.CanSynchronize);
}

void TReplicatorTabSheet::OpenWizardFormRecognition(TUpdateType aUpdateType)
{
  if (!mReplicatorId.isEmpty() && mOpenWizardFormRecognitionEvent)
    mOpenWizardFormRecognitionEvent(mReplicatorId, aUpdateType);
}

// Fetches the record again, since the list may have changed after the link was made. An index that
// no longer fits, such as 2 when two scripts are left, is ignored.
void TReplicatorTabSheet::TestScriptClick(const QString& aReplicatorId, int aScriptIndex)
{
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(aReplicatorId);
  if (aScriptIndex < 0 || aScriptIndex >= record.Scripts.size() || !mTestScriptEvent)
    return;
  mTestScriptEvent(record.Scripts.at(aScriptIndex));
}

void TReplicatorTabSheet::ActionReplicatorLocationInfoClick()
{
  if (!mReplicatorId.isEmpty() && mOpenLocationInfoFormEvent)
    mOpenLocationInfoFormEvent(mReplicatorId);
}

void TReplicatorTabSheet::ActionReplicatorSynchronizationInfoClick()
{
  if (!mReplicatorId.isEmpty() && mOpenSynchronizationInfoFormEvent)
    mOpenSynchronizationInfoFormEvent(mReplicatorId);
}

void TReplicatorTabSheet::Button_ReplicatorSynchronizeNowClick()
{
  if (!mReplicatorId.isEmpty() && mReplicatorSynchronizeEvent)
    mReplicatorSynchronizeEvent(mReplicatorId);
}

// Asks for the opposite of the state the record has now, not of the caption, which may be older:
// an enabled recognition is reported with false. The new state is left to the callback.
void TReplicatorTabSheet::Button_ReplicatorEnableClick()
{
  if (mReplicatorId.isEmpty() || mReplicatorId == DefaultScriptsId)
    return;
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(mReplicatorId);
  if (mReplicatorEnableEvent)
    mReplicatorEnableEvent(mReplicatorId, !record.Enabled);
}

// Asks before deleting, with No as the default button, so that pressing Enter does not delete.
void TReplicatorTabSheet::BitBtn_ReplicatorDeleteClick()
{
  if (mReplicatorId.isEmpty())
    return;
  // Kept because the message box runs its own event loop, in which the selection may change; the
  // answer has to apply to the recognition that was asked about.
  const QString id = mReplicatorId;
  const auto answer = ExecTranslatedMessageBox(
      window(), QMessageBox::Warning, window()->windowTitle(),
      Translate(QStringLiteral(
          "Are you sure you want to delete this recognition? This action cannot be reversed.")),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No, TranslateEvent());
  if (answer == QMessageBox::Yes && mReplicatorDeleteEvent)
    mReplicatorDeleteEvent(id);
}
