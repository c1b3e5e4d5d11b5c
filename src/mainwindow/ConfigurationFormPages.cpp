// The three pages and the two state lines of the configuration form.

#include "mainwindow/ConfigurationForm.h"

#include "mainwindow/ConfigurationFormTexts.h"
#include "widgets/KeyPressPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString DefaultScriptsId = QStringLiteral("DefaultScripts");

void SetTextColour(QWidget* aWidget, const QColor& aColour)
{
  QPalette palette = aWidget->palette();
  palette.setColor(QPalette::WindowText, aColour);
  palette.setColor(QPalette::Text, aColour);
  aWidget->setPalette(palette);
}

QLabel* NewLabel(QWidget* aParent, const char* aName)
{
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  return label;
}

QLabel* NewSectionHeader(QWidget* aParent, const char* aName)
{
  QLabel* header = NewLabel(aParent, aName);
  QFont font = header->font();
  font.setBold(true);
  header->setFont(font);
  return header;
}

QPushButton* NewButton(QWidget* aParent, const char* aName)
{
  auto* button = new QPushButton(aParent);
  button->setObjectName(QLatin1String(aName));
  button->setMinimumWidth(110);
  return button;
}

} // namespace

void TCorvantiConfiguration2014ConfigurationForm::BuildGeneralInformationPage()
{
  TabSheet_GeneralInformation = new QWidget(PageControl);
  TabSheet_GeneralInformation->setObjectName(QStringLiteral("TabSheet_GeneralInformation"));
  QWidget* page = TabSheet_GeneralInformation;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->setHorizontalSpacing(16);
  layout->setVerticalSpacing(6);

  Label_GeneralInformationCompany = NewLabel(page, "Label_GeneralInformationCompany");
  Label_GeneralInformationCompany->setText(QStringLiteral("Configure recognition and scripts for"));
  Label_GeneralInformationCompanyName = NewSectionHeader(page, "Label_GeneralInformationCompanyName");
  Label_GeneralInformationCompanyName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(Label_GeneralInformationCompany, 0, 0, 1, 2);
  layout->addWidget(Label_GeneralInformationCompanyName, 0, 2);

  auto* productBox = new QHBoxLayout();
  productBox->setSpacing(14);
  auto newImage = [page](const char* aName, const QString& aResource) {
    QLabel* image = NewLabel(page, aName);
    image->setPixmap(QPixmap(aResource));
    image->setFixedSize(64, 64);
    image->hide();
    return image;
  };
  Image_GeneralInformationApplication =
      newImage("Image_GeneralInformationApplication", QStringLiteral(":/mainwindow/APPLICATION_64X64"));
  Image_GeneralInformationApplication_Tarnix = newImage(
      "Image_GeneralInformationApplication_Tarnix", QStringLiteral(":/mainwindow/APPLICATION_TARNIX_64X64"));
  Image_GeneralInformationApplication_Qobalt = newImage(
      "Image_GeneralInformationApplication_Qobalt", QStringLiteral(":/mainwindow/APPLICATION_QOBALT_64X64"));
  Image_GeneralInformationApplication_Mirrane =
      newImage("Image_GeneralInformationApplication_Mirrane",
               QStringLiteral(":/mainwindow/APPLICATION_MIRRANE_64X64"));
  for (QLabel* image :
       {Image_GeneralInformationApplication, Image_GeneralInformationApplication_Tarnix,
        Image_GeneralInformationApplication_Qobalt, Image_GeneralInformationApplication_Mirrane})
    productBox->addWidget(image, 0, Qt::AlignTop);
  auto* productLines = new QVBoxLayout();
  productLines->setSpacing(4);
  Label_Product = NewSectionHeader(page, "Label_Product");
  QFont productFont = Label_Product->font();
  productFont.setPointSizeF(productFont.pointSizeF() * 1.3);
  Label_Product->setFont(productFont);
  Label_GeneralInformationApplication = NewLabel(page, "Label_GeneralInformationApplication");
  Label_GeneralInformationVersionState = NewLabel(page, "Label_GeneralInformationVersionState");
  mActionUpdate = NewLinkAction(page, false);
  mActionUpdate->setObjectName(QStringLiteral("mActionUpdate"));
  SetActionCaption(mActionUpdate, QStringLiteral("Update now"));
  mActionUpdate->hide();
  auto* versionLine = new QHBoxLayout();
  versionLine->setSpacing(6);
  versionLine->addWidget(Label_GeneralInformationVersionState);
  versionLine->addWidget(mActionUpdate);
  versionLine->addStretch(1);
  productLines->addWidget(Label_Product);
  productLines->addWidget(Label_GeneralInformationApplication);
  productLines->addLayout(versionLine);
  productBox->addLayout(productLines, 1);
  layout->addLayout(productBox, 1, 0, 1, 3);

  ComboBox_GeneralInformationLanguage = new QComboBox(page);
  ComboBox_GeneralInformationLanguage->setObjectName(QStringLiteral("ComboBox_GeneralInformationLanguage"));
  ComboBox_GeneralInformationLanguage->addItems({QStringLiteral("English"), QStringLiteral("Nederlands")});
  ComboBox_GeneralInformationLanguage->setMinimumWidth(160);
  connect(ComboBox_GeneralInformationLanguage, &QComboBox::currentIndexChanged, this,
          [this](int aIndex) { ComboBox_GeneralInformationLanguageChange(aIndex); });
  layout->addWidget(ComboBox_GeneralInformationLanguage, 2, 0, Qt::AlignLeft);
  layout->setRowMinimumHeight(1, 90);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(3, 1);
  PageControl->addWidget(page);
}

void TCorvantiConfiguration2014ConfigurationForm::BuildReplicatorPage()
{
  auto* scroll = new QScrollArea(PageControl);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  TabSheet_Replicator = new QWidget(scroll);
  TabSheet_Replicator->setObjectName(QStringLiteral("TabSheet_Replicator"));
  TabSheet_Replicator->setAutoFillBackground(true);
  QWidget* page = TabSheet_Replicator;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 4, 8, 0);
  layout->setHorizontalSpacing(12);
  layout->setVerticalSpacing(4);
  layout->setColumnMinimumWidth(0, 16);
  layout->setColumnStretch(2, 1);
  int row = 0;
  // A section: bold header on the left, "Configure" on the right, its content indented below.
  auto addSection = [&](QLabel*& aHeader, const char* aHeaderName, TKeyPressPanel*& aAction,
                        const char* aActionName) {
    if (row > 0)
      layout->setRowMinimumHeight(row++, 10);
    aHeader = NewSectionHeader(page, aHeaderName);
    aAction = NewLinkAction(page, false);
    aAction->setObjectName(QLatin1String(aActionName));
    SetActionCaption(aAction, QStringLiteral("Configure"));
    layout->addWidget(aHeader, row, 0, 1, 3);
    layout->addWidget(aAction, row, 3, Qt::AlignRight);
    ++row;
  };

  addSection(Label_ReplicatorSourceInfoHeader, "Label_ReplicatorSourceInfoHeader",
             mActionReplicatorSourceInfo, "mActionReplicatorSourceInfo");
  Label_ReplicatorSourceInfo = NewLabel(page, "Label_ReplicatorSourceInfo");
  Label_ReplicatorSourceInfo->setWordWrap(true);
  layout->addWidget(Label_ReplicatorSourceInfo, row++, 1, 1, 3);
  Label_ReplicatorSourceInfoCannotModify = NewLabel(page, "Label_ReplicatorSourceInfoCannotModify");
  SetTextColour(Label_ReplicatorSourceInfoCannotModify, QColor(128, 128, 128));
  layout->addWidget(Label_ReplicatorSourceInfoCannotModify, row++, 1, 1, 3);

  addSection(Label_ReplicatorLocationInfoHeader, "Label_ReplicatorLocationInfoHeader",
             mActionReplicatorLocationInfo, "mActionReplicatorLocationInfo");
  Label_ReplicatorAreaCode = NewLabel(page, "Label_ReplicatorAreaCode");
  Label_ReplicatorAreaCodeValue = NewLabel(page, "Label_ReplicatorAreaCodeValue");
  Label_ReplicatorCountryCode = NewLabel(page, "Label_ReplicatorCountryCode");
  Label_ReplicatorCountryCodeValue = NewLabel(page, "Label_ReplicatorCountryCodeValue");
  layout->addWidget(Label_ReplicatorAreaCode, row, 1);
  layout->addWidget(Label_ReplicatorAreaCodeValue, row++, 2);
  layout->addWidget(Label_ReplicatorCountryCode, row, 1);
  layout->addWidget(Label_ReplicatorCountryCodeValue, row++, 2);

  addSection(Label_ReplicatorClientNotificationHeader, "Label_ReplicatorClientNotificationHeader",
             mActionReplicatorClientNotification, "mActionReplicatorClientNotification");
  RichEdit_ReplicatorClientNotification = new QTextEdit(page);
  RichEdit_ReplicatorClientNotification->setObjectName(
      QStringLiteral("RichEdit_ReplicatorClientNotification"));
  RichEdit_ReplicatorClientNotification->setReadOnly(true);
  RichEdit_ReplicatorClientNotification->setFixedHeight(72);
  RichEdit_ReplicatorClientNotification->setStyleSheet(
      QStringLiteral("QTextEdit { border: 1px solid #d2d2d2; background: #fafafa; }"));
  layout->addWidget(RichEdit_ReplicatorClientNotification, row++, 1, 1, 3);

  addSection(Label_ReplicatorScriptsHeader, "Label_ReplicatorScriptsHeader", mActionReplicatorScriptsInfo,
             "mActionReplicatorScriptsInfo");
  Panel_ReplicatorScripts = new QWidget(page);
  Panel_ReplicatorScripts->setObjectName(QStringLiteral("Panel_ReplicatorScripts"));
  auto* scriptsLayout = new QVBoxLayout(Panel_ReplicatorScripts);
  scriptsLayout->setContentsMargins(0, 0, 0, 0);
  scriptsLayout->setSpacing(0);
  layout->addWidget(Panel_ReplicatorScripts, row++, 1, 1, 3);

  addSection(Label_ReplicatorSynchronizationHeader, "Label_ReplicatorSynchronizationHeader",
             mActionReplicatorSynchronizationInfo, "mActionReplicatorSynchronizationInfo");
  Label_ReplicatorSynchronizationRecordsFound = NewLabel(page, "Label_ReplicatorSynchronizationRecordsFound");
  Label_ReplicatorNextSynchronization = NewLabel(page, "Label_ReplicatorNextSynchronization");
  Label_ReplicatorFailReason = NewLabel(page, "Label_ReplicatorFailReason");
  Label_ReplicatorFailReason->setWordWrap(true);
  SetTextColour(Label_ReplicatorFailReason, QColor(255, 0, 0));
  layout->addWidget(Label_ReplicatorSynchronizationRecordsFound, row++, 1, 1, 3);
  layout->addWidget(Label_ReplicatorNextSynchronization, row++, 1, 1, 3);
  layout->addWidget(Label_ReplicatorFailReason, row++, 1, 1, 3);
  Button_ReplicatorSynchronizeNow = NewButton(page, "Button_ReplicatorSynchronizeNow");
  Button_ReplicatorSynchronizeNow->setText(QStringLiteral("Synchronize now"));
  connect(Button_ReplicatorSynchronizeNow, &QPushButton::clicked, this,
          [this] { Button_ReplicatorSynchronizeNowClick(); });
  layout->addWidget(Button_ReplicatorSynchronizeNow, row++, 1, 1, 2, Qt::AlignLeft);

  layout->setRowMinimumHeight(row++, 14);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  Button_ReplicatorEnable = NewButton(page, "Button_ReplicatorEnable");
  BitBtn_ReplicatorDelete = NewButton(page, "BitBtn_ReplicatorDelete");
  BitBtn_ReplicatorDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  connect(Button_ReplicatorEnable, &QPushButton::clicked, this, [this] { Button_ReplicatorEnableClick(); });
  connect(BitBtn_ReplicatorDelete, &QPushButton::clicked, this, [this] { BitBtn_ReplicatorDeleteClick(); });
  buttons->addWidget(Button_ReplicatorEnable);
  buttons->addWidget(BitBtn_ReplicatorDelete);
  buttons->addStretch(1);
  layout->addLayout(buttons, row++, 0, 1, 4);
  layout->setRowStretch(row, 1);

  scroll->setWidget(page);
  PageControl->addWidget(scroll);
}

void TCorvantiConfiguration2014ConfigurationForm::BuildCallFieldScriptPage()
{
  TabSheet_CallFieldScript = new QWidget(PageControl);
  TabSheet_CallFieldScript->setObjectName(QStringLiteral("TabSheet_CallFieldScript"));
  QWidget* page = TabSheet_CallFieldScript;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 4, 8, 0);
  layout->setVerticalSpacing(6);
  Label_CallFieldScriptHeader = NewSectionHeader(page, "Label_CallFieldScriptHeader");
  mActionCallFieldScriptInfo = NewLinkAction(page, false);
  mActionCallFieldScriptInfo->setObjectName(QStringLiteral("mActionCallFieldScriptInfo"));
  SetActionCaption(mActionCallFieldScriptInfo, QStringLiteral("Configure"));
  mActionCallFieldScriptTest = NewLinkAction(page, false);
  mActionCallFieldScriptTest->setObjectName(QStringLiteral("mActionCallFieldScriptTest"));
  SetActionCaption(mActionCallFieldScriptTest, QStringLiteral("Test"));
  auto* headerActions = new QHBoxLayout();
  headerActions->setSpacing(12);
  headerActions->addWidget(mActionCallFieldScriptTest);
  headerActions->addWidget(mActionCallFieldScriptInfo);
  layout->addWidget(Label_CallFieldScriptHeader, 0, 0);
  layout->addLayout(headerActions, 0, 1, Qt::AlignRight);
  Memo_CallFieldScriptSettings = new QPlainTextEdit(page);
  Memo_CallFieldScriptSettings->setObjectName(QStringLiteral("Memo_CallFieldScriptSettings"));
  Memo_CallFieldScriptSettings->setReadOnly(true);
  Memo_CallFieldScriptSettings->setFrameShape(QFrame::NoFrame);
  Memo_CallFieldScriptSettings->setMaximumHeight(220);
  layout->addWidget(Memo_CallFieldScriptSettings, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  Button_ScriptEnable = NewButton(page, "Button_ScriptEnable");
  BitBtn_CallFieldScriptDelete = NewButton(page, "BitBtn_CallFieldScriptDelete");
  BitBtn_CallFieldScriptDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  connect(Button_ScriptEnable, &QPushButton::clicked, this, [this] { Button_ScriptEnableClick(); });
  connect(BitBtn_CallFieldScriptDelete, &QPushButton::clicked, this,
          [this] { BitBtn_CallFieldScriptDeleteClick(); });
  buttons->addWidget(Button_ScriptEnable);
  buttons->addWidget(BitBtn_CallFieldScriptDelete);
  buttons->addStretch(1);
  layout->addLayout(buttons, 2, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(3, 1);
  PageControl->addWidget(page);
}

void TCorvantiConfiguration2014ConfigurationForm::BuildStateBar()
{
  Panel_State = new QWidget(this);
  Panel_State->setObjectName(QStringLiteral("Panel_State"));
  auto* layout = new QVBoxLayout(Panel_State);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(4);
  auto* pellamLine = new QHBoxLayout();
  pellamLine->setContentsMargins(0, 0, 10, 0);
  pellamLine->setSpacing(10);
  pellamLine->addStretch(1);
  Label_PellamState = NewLabel(Panel_State, "Label_PellamState");
  Label_PellamState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColour(Label_PellamState, QColor(255, 0, 0));
  Button_PellamReset = NewButton(Panel_State, "Button_PellamReset");
  Button_PellamReset->setText(QStringLiteral("Connect"));
  connect(Button_PellamReset, &QPushButton::clicked, this, [this] { Button_PellamResetClick(); });
  pellamLine->addWidget(Label_PellamState);
  pellamLine->addWidget(Button_PellamReset);
  layout->addLayout(pellamLine);

  // The label stands 10 pixels left of the button, or of the panel's edge when the button is hidden.
  auto* veskLine = new QHBoxLayout();
  veskLine->setContentsMargins(0, 0, 10, 0);
  veskLine->setSpacing(10);
  veskLine->addStretch(1);
  Label_VESKState = NewLabel(Panel_State, "Label_VESKState");
  Label_VESKState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Button_VESKStart = NewButton(Panel_State, "Button_VESKStart");
  Button_VESKStart->hide();
  connect(Button_VESKStart, &QPushButton::clicked, this, [this] { Button_VESKStartClick(); });
  veskLine->addWidget(Label_VESKState);
  veskLine->addWidget(Button_VESKStart);
  layout->addLayout(veskLine);
  Panel_State->setMinimumHeight(34);
}

// ---------------------------------------------------------------------------------------------
// Pages

void TCorvantiConfiguration2014ConfigurationForm::ShowGeneralInformationPage()
{
  Label_TabHeader->setText(Translate(QStringLiteral("General information")));
  mActionReplicatorRename->hide();
  PageControl->setCurrentWidget(TabSheet_GeneralInformation);
}

void TCorvantiConfiguration2014ConfigurationForm::ShowReplicatorPage()
{
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(mSelectedReplicatorId);
  Label_TabHeader->setText(record.ApplicationName);
  mActionReplicatorRename->show();
  PageControl->setCurrentIndex(1); // the scroll area around TabSheet_Replicator
  ShowReplicatorDetails();
}

void TCorvantiConfiguration2014ConfigurationForm::ShowCallFieldScriptPage()
{
  mActionReplicatorRename->hide();
  PageControl->setCurrentWidget(TabSheet_CallFieldScript);
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(DefaultScriptsId);
  if (mSelectedScriptIndex < 0 || mSelectedScriptIndex >= record.Scripts.size())
    return;
  const TCorvanti2014CommunicationReplicatorScriptRecord& script = record.Scripts.at(mSelectedScriptIndex);
  Label_TabHeader->setText(script.Name);

  QStringList lines{script.Name};
  if (!script.SubHeader.trimmed().isEmpty())
    lines << script.SubHeader;
  lines << QString();
  QString action;
  switch (script.ScriptType) {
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
  if (!script.KeyStrokes.isEmpty())
    lines << QStringLiteral("[+ ") + QString::number(script.KeyStrokes.size()) + QLatin1Char(' ') +
                 Translate(QStringLiteral("keystrokes")) + QLatin1Char(']')
          << QString();
  if (!script.Enabled)
    lines << Translate(QStringLiteral("This script is currently disabled"));
  Memo_CallFieldScriptSettings->setPlainText(lines.join(QLatin1Char('\n')));
  SetTextColour(Memo_CallFieldScriptSettings, script.Enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
  Button_ScriptEnable->setText(
      Translate(script.Enabled ? QStringLiteral("Disable") : QStringLiteral("Enable")));
}

void TCorvantiConfiguration2014ConfigurationForm::ShowReplicatorDetails()
{
  if (mSelectedReplicatorId.isEmpty() || mSelectedReplicatorId == DefaultScriptsId)
    return;
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(mSelectedReplicatorId);
  const bool otherComputer = record.CreatorComputerName != ThisComputerName();

  // Source info.
  mActionReplicatorSourceInfo->setVisible(!otherComputer);
  Label_ReplicatorSourceInfoCannotModify->setVisible(otherComputer);
  Label_ReplicatorSourceInfoCannotModify->setText(
      otherComputer ? Translate(QStringLiteral("Can only be modified from computer")) + QLatin1Char(' ') +
                          record.CreatorComputerName
                    : QString());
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

void TCorvantiConfiguration2014ConfigurationForm::ShowClientNotification(
    const TCorvanti2014CommunicationNotificationTemplateRecord& aTemplate)
{
  QTextEdit* edit = RichEdit_ReplicatorClientNotification;
  edit->clear();
  QTextCursor cursor(edit->document());
  QTextCharFormat plain;
  plain.setFontPointSize(8);
  plain.setFontFamilies({Branding().FontRegular});
  plain.setForeground(QColor(0, 0, 0));

  auto writeLine = [&](const QString& aLine, bool aBold) {
    QTextCharFormat base = plain;
    base.setFontWeight(aBold ? QFont::Bold : QFont::Normal);
    for (const TTemplateSegment& segment : SplitTemplateLine(aLine)) {
      QTextCharFormat format = base;
      QString text = segment.Text;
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
    cursor.insertText(QStringLiteral("\n"), plain);
    writeLine(line, false);
  }
}

void TCorvantiConfiguration2014ConfigurationForm::ShowReplicatorScripts(const TReplicatorInfoRecord& aRecord)
{
  QLayout* layout = Panel_ReplicatorScripts->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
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
    name->setTextFormat(Qt::PlainText);
    name->setText(script.Name);
    name->setObjectName(QStringLiteral("Label_ReplicatorScript_%1").arg(index));
    name->setEnabled(script.Enabled);
    TKeyPressPanel* test = NewLinkAction(line, false);
    test->setObjectName(QStringLiteral("mActionReplicatorScriptTest_%1").arg(index));
    SetActionCaption(test, Translate(QStringLiteral("Test")));
    test->setFixedHeight(18);
    const QString replicatorId = aRecord.ReplicatorId;
    test->OnClick([this, replicatorId, index](TKeyPressPanel*) { TestScriptClick(replicatorId, index); });
    lineLayout->addWidget(image);
    lineLayout->addWidget(name, 1);
    lineLayout->addWidget(test);
    layout->addWidget(line);
  }
  UpdateTabOrder();
}

void TCorvantiConfiguration2014ConfigurationForm::ShowSynchronizationInfo(
    const TReplicatorInfoRecord& aRecord)
{
  if (!aRecord.Enabled) {
    SetTextColour(Label_ReplicatorSynchronizationRecordsFound, QColor(255, 0, 0));
    Label_ReplicatorSynchronizationRecordsFound->setText(
        Translate(QStringLiteral("This recognition is disabled")));
    Label_ReplicatorNextSynchronization->clear();
    Label_ReplicatorFailReason->clear();
    Button_ReplicatorSynchronizeNow->setEnabled(false);
    return;
  }
  SetTextColour(Label_ReplicatorSynchronizationRecordsFound, QColor(0, 0, 0));
  if (aRecord.RecordCount < 0)
    Label_ReplicatorSynchronizationRecordsFound->setText(Translate(QStringLiteral("Not synchronized yet")));
  else
    Label_ReplicatorSynchronizationRecordsFound->setText(
        Translate(QStringLiteral("Current set")) + QStringLiteral(": ") +
        QString::number(aRecord.RecordCount) + QLatin1Char(' ') +
        Translate(QStringLiteral("phone number records")) + QStringLiteral(" (") +
        AgeText(mClock.UtcNow(), aRecord.SynchronizedTimeStamp, mTranslateEvent) + QLatin1Char(')'));

  const bool otherComputer = aRecord.CreatorComputerName != ThisComputerName();
  if (!otherComputer && VESKState() != 4) {
    Label_ReplicatorNextSynchronization->setText(
        Translate(QStringLiteral("Synchronization service is not active")));
    Button_ReplicatorSynchronizeNow->setEnabled(false);
    return;
  }
  const TVESKIntegrationProgressInfoRecord progress = IntegrationState(aRecord.ReplicatorId);
  const TDateTime nextUpdate = aRecord.NextUpdate != 0 ? aRecord.NextUpdate + PellamTimeDifference() : 0;
  const TSynchronizationLine line = SynchronizationLine(
      progress.TaskStatus, progress.ProgressInfoStatus, progress.ProgressInfoPercentage,
      progress.ProgressInfoProgress, progress.FailReason, mClock.LocalNow(), nextUpdate,
      aRecord.AutoUpdateFlags, otherComputer ? aRecord.CreatorComputerName : QString(), mTranslateEvent);
  if (!line.Changed)
    return;
  Label_ReplicatorNextSynchronization->setText(line.Text);
  Button_ReplicatorSynchronizeNow->setEnabled(line.CanSynchronize);
}

void TCorvantiConfiguration2014ConfigurationForm::ShowVersionState()
{
  const QString installed = InstalledProgramVersion();
  bool canUpdate = false;
  if (installed.isEmpty()) {
    Label_GeneralInformationApplication->setText(
        Translate(QStringLiteral("$BrandApplication is not installed on this computer")));
    Label_GeneralInformationVersionState->setText(
        Translate(QStringLiteral("You cannot update when running from a shared location")));
  } else {
    Label_GeneralInformationApplication->setText(Translate(QStringLiteral("$BrandApplication version")) +
                                                 QLatin1Char(' ') + installed);
    QStringList betaVersions = Ask(mGetSigninResultBetaVersionsEvent).split(QLatin1Char(','));
    for (QString& beta : betaVersions)
      beta = beta.trimmed();
    const QString currentVersion = Ask(mGetSigninResultCurrentVersionEvent);
    if (betaVersions.contains(installed)) {
      Label_GeneralInformationVersionState->setText(Translate(QStringLiteral("This is a beta version")));
    } else if (currentVersion != installed) {
      const QString folder =
          mProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : mProgramFolder;
      canUpdate = !Ask(mGetSigninResultCurrentVersionUpdateLinkEvent).isEmpty() &&
                  QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Updater.exe")));
      Label_GeneralInformationVersionState->setText(
          canUpdate ? Translate(QStringLiteral("A newer version is available"))
                    : Translate(QStringLiteral("Unable to update this application")));
    } else {
      Label_GeneralInformationVersionState->setText(
          Translate(QStringLiteral("This application is up-to-date")));
    }
  }
  mActionUpdate->setVisible(canUpdate);
}

// ---------------------------------------------------------------------------------------------
// State lines

void TCorvantiConfiguration2014ConfigurationForm::PellamStateChanged()
{
  switch (PellamState()) {
  case ePellamStateOK:
    Label_PellamState->hide();
    Button_PellamReset->hide();
    Label_VESKState->show();
    ShowVESKState();
    return;
  case ePellamStateNotOk:
    Label_PellamState->setText(Translate(QStringLiteral("Configuration server has been disconnected")));
    break;
  case ePellamStateNeverOk:
    Label_PellamState->setText(Translate(QStringLiteral("Unable to connect to the configuration server")));
    break;
  }
  Label_PellamState->show();
  Button_PellamReset->show();
  Label_VESKState->hide();
  Button_VESKStart->hide();
}

void TCorvantiConfiguration2014ConfigurationForm::ShowVESKState()
{
  if (Button_PellamReset->isVisibleTo(this))
    return; // the configuration-server line takes the place of the service line
  const TVESKStateLine line = VESKStateLine(VESKState(), !VESKSignedInAs().isEmpty(), mClock.TickCount(),
                                            mVESKLastMessageTick, mVESKGraceTick);
  Label_VESKState->setText(Translate(line.Text));
  // Greyed rows are drawn in the grey of disabled text and the label is disabled as well.
  SetTextColour(Label_VESKState, line.Colour == TVESKStateLine::eRed      ? QColor(255, 0, 0)
                                 : line.Colour == TVESKStateLine::eGreyed ? QColor(120, 120, 120)
                                                                          : QColor(0, 0, 0));
  Label_VESKState->setEnabled(line.Colour != TVESKStateLine::eGreyed);
  Label_VESKState->show();
  mVESKStartTag = line.ButtonTag < 0 ? mVESKStartTag : line.ButtonTag;
  if (line.ButtonTag >= 0) {
    Button_VESKStart->setText(
        Translate(line.ButtonTag == 1 ? QStringLiteral("Restart") : QStringLiteral("Start")));
    Button_VESKStart->setProperty("Tag", line.ButtonTag);
  }
  Button_VESKStart->setVisible(line.ButtonTag >= 0);
}
