/*
 * Runs the settings page's request cycle and shows its progress. Next starts a data request and
 * keeps the page open; the response either stores the sample and moves the wizard on, or clears
 * the sample and shows a reason. The request state decides whether a new read may start, and each
 * response sets it back to idle. The state line keeps its text apart from its animated dots, and
 * its label is measured again when the text or the layout changes. The help icon opens a local
 * document and reports a failure on the same state line.
 */
#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include "communication/CommunicationJsonReader.h"
#include "datasources/CorvantiConfiguration2014Datasource.h"
#include "json/JsonValue.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace {

constexpr int HelpImageGap = 22;
// Serves as the left edge of the state line and also as its right margin in ResizeStateLabel.
constexpr int StateLabelLeft = 12;
constexpr int DefaultStateLabelTop = 48;

// A small document sign with "PDF" on it, drawn rather than shipped so every page has it.
QPixmap HelpPdfPixmap()
{
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(120, 120, 120));
  painter.setBrush(Qt::white);
  // The half-pixel coordinates put the one-pixel outline on whole pixels, which keeps it sharp
  // under antialiasing. The red band is drawn afterwards, as it crosses the page and sticks out on
  // both sides.
  painter.drawRect(QRectF(3.5, 0.5, 13, 19));
  painter.fillRect(QRectF(0, 8, 20, 8), QColor(200, 30, 30));
  QFont font;
  font.setPixelSize(7);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 8, 20, 8), Qt::AlignCenter, QStringLiteral("PDF"));
  return pixmap;
}

// The text of a scalar in a sample row; false for a nested object or array, which no row
// value may be.
bool ScalarText(const TJsonValue& aValue, QString& aText)
{
  // A null becomes an empty text, so later it cannot be told from an empty string. For an object
  // or array aText is left unchanged.
  switch (aValue.Kind()) {
  case TJsonKind::eString:
  case TJsonKind::eNumber: aText = aValue.Text(); return true;
  case TJsonKind::eTrue: aText = QStringLiteral("true"); return true;
  case TJsonKind::eFalse: aText = QStringLiteral("false"); return true;
  case TJsonKind::eNull: aText.clear(); return true;
  case TJsonKind::eObject:
  case TJsonKind::eArray: break;
  }
  return false;
}

// A member of a field object as text; missing gives an empty text.
bool MemberText(const TJsonValue& aObject, QStringView aName, QString& aText)
{
  const TJsonValue* member = aObject.Find(aName);
  if (member == nullptr) {
    aText.clear();
    return true;
  }
  return ScalarText(*member, aText);
}

} // namespace

TWizardStepDataSourceSettingsFrame::TWizardStepDataSourceSettingsFrame(QWidget* aOwner,
                                                                       const QString& aDatasourceHeader,
                                                                       const QString& aDatasourceIdentifier)
    : TWizardStepFrame(aOwner), mDatasourceIdentifier(aDatasourceIdentifier),
      mDatasourceHeader(aDatasourceHeader)
{
  Image_HelpPdf = new QLabel(this);
  Image_HelpPdf->setObjectName(QStringLiteral("Image_HelpPdf"));
  Image_HelpPdf->setPixmap(HelpPdfPixmap());
  Image_HelpPdf->setToolTip(QStringLiteral("Open CRM help"));
  Image_HelpPdf->setCursor(Qt::PointingHandCursor);
  Image_HelpPdf->resize(20, 20);
  // QLabel has no click signal, so eventFilter watches the icon's mouse events instead.
  Image_HelpPdf->installEventFilter(this);
  // Stays hidden until Initialize has found a document name.
  Image_HelpPdf->hide();

  Label_State = new QLabel(QStringLiteral("Waiting for input"), this);
  Label_State->setObjectName(QStringLiteral("Label_State"));
  Label_State->setWordWrap(true);
  Label_State->move(StateLabelLeft, DefaultStateLabelTop);

  mState = eDataSourceSettingsFrameStateIdle;
  mPreviewFields.clear();
  mPreviewRows.clear();
  mHelpPdf.clear();
  ShowState(QString(), false);
}

TWizardStepDataSourceSettingsFrame::~TWizardStepDataSourceSettingsFrame() = default;

void TWizardStepDataSourceSettingsFrame::TranslateCaptions()
{
  SetHeaderText(TranslateApplication(QStringLiteral("Configure the $Application connection")));
  Image_HelpPdf->setToolTip(Translate(QStringLiteral("Open CRM help")));
}

void TWizardStepDataSourceSettingsFrame::SetHeaderText(const QString& aText)
{
  // The base sets the text first, because the icon's place depends on HeaderWidth(). The icon is
  // centred on the header: a label 30 high and an icon 20 high give an offset of 5.
  TWizardStepFrame::SetHeaderText(aText);
  Image_HelpPdf->move(Label_Header->x() + HeaderWidth() + HelpImageGap,
                      Label_Header->y() + (Label_Header->height() - Image_HelpPdf->height()) / 2);
}

void TWizardStepDataSourceSettingsFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // The application's own document takes precedence over the page's default. With neither, the
  // icon stays hidden.
  mHelpPdf = GetApplicationDatasourceHelpPdf();
  if (mHelpPdf.isEmpty())
    mHelpPdf = DefaultHelpPdf();
  Image_HelpPdf->setVisible(!mHelpPdf.isEmpty());
}

void TWizardStepDataSourceSettingsFrame::StartDataRequest()
{
  // State and identifier are set before the request goes out, so the answer finds the page waiting
  // under the identifier that was sent.
  mState = eDataSourceSettingsFrameStateWaitingForData;
  SetAsyncRequestIdentifier(NewRequestIdentifier());
  const TSettings settings = DatasourceSettings();
  DatasourceRequestData(mDatasourceIdentifier, AsyncRequestIdentifier(), PreviewRowCount(), settings);
}

void TWizardStepDataSourceSettingsFrame::StartInfoRequest(const QString& aInfo)
{
  mState = eDataSourceSettingsFrameStateWaitingForInfo;
  mWaitingForInfo = aInfo;
  SetAsyncRequestIdentifier(NewRequestIdentifier());
  DatasourceRequestInfo(mDatasourceIdentifier, AsyncRequestIdentifier(), aInfo, DatasourceSettings());
}

bool TWizardStepDataSourceSettingsFrame::FinishConfiguration()
{
  // Pressing Next again during a request does nothing, so the outstanding identifier is not
  // replaced. After a failure the state is idle again and Next retries.
  if (mState == eDataSourceSettingsFrameStateIdle)
    StartDataRequest();
  return false;
}

// A fail reason takes precedence over any data and is shown as received. An absent or malformed
// result leads to the general error text. Both failures clear the preview, so the pages after this
// one do not get a sample from an earlier read.
void TWizardStepDataSourceSettingsFrame::DatasourceRequestDataResponse(const QString& aFailReason,
                                                                       const TJsonValue* aDataResult)
{
  mState = eDataSourceSettingsFrameStateIdle;
  if (!aFailReason.isEmpty()) {
    ClearPreview();
    ShowState(aFailReason, false);
    StateChanged();
    return;
  }
  if (aDataResult != nullptr && ReadDataResult(*aDataResult)) {
    ShowState(DataReadText(), false);
    StateChanged();
    // Comes last, when the preview, the returned settings and the idle state are all in place for
    // the next page.
    CommandNext(true);
    return;
  }
  ClearPreview();
  ShowState(Translate(QStringLiteral("An error occurred while executing this request")), false);
  StateChanged();
}

bool TWizardStepDataSourceSettingsFrame::ReadDataResult(const TJsonValue& aDataResult)
{
  const TJsonValue* fieldArray = aDataResult.Find(u"DatasourceFields");
  const TJsonValue* rowArray = aDataResult.Find(u"DatasourceRows");
  if (fieldArray == nullptr || !fieldArray->IsArray() || rowArray == nullptr || !rowArray->IsArray())
    return false;

  // Fields and rows are collected in local lists and moved into the members only after the whole
  // answer has been checked, so a bad element near the end cannot leave half a sample behind.
  std::vector<TFieldRecord> fields;
  fields.reserve(fieldArray->Elements().size());
  for (const TJsonValue& element : fieldArray->Elements()) {
    if (!element.IsObject())
      return false;
    TFieldRecord field;
    // A missing or null member becomes an empty text; an object or array in its place rejects the
    // whole answer.
    if (!MemberText(element, u"FieldLabel", field.FieldLabel) ||
        !MemberText(element, u"Identifier", field.Identifier) ||
        !MemberText(element, u"FieldType", field.FieldType))
      return false;
    fields.push_back(std::move(field));
  }

  std::vector<QStringList> rows;
  rows.reserve(rowArray->Elements().size());
  // Row length is not compared with the number of fields, so code that pairs them has to check the
  // bounds.
  for (const TJsonValue& element : rowArray->Elements()) {
    if (!element.IsArray())
      return false;
    QStringList row;
    row.reserve(static_cast<qsizetype>(element.Elements().size()));
    for (const TJsonValue& value : element.Elements()) {
      QString text;
      if (!ScalarText(value, text))
        return false;
      row.append(text);
    }
    rows.push_back(std::move(row));
  }

  mPreviewFields = std::move(fields);
  mPreviewRows = std::move(rows);
  const TJsonValue* returned = aDataResult.ObjectMember(u"DatasourceSettings");
  // Runs after each successful read, with an empty set when the answer carries no settings object,
  // so an override must cope with empty settings.
  ApplyReturnedSettings(returned != nullptr ? ReadIdentifierValues(*returned) : TSettings());
  return true;
}

// Discards both the reason and the result. A page that needs them overrides this and must set the
// state back to idle itself, or Next stays blocked.
void TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(const QString&, const TJsonValue*)
{
  mState = eDataSourceSettingsFrameStateIdle;
  StateChanged();
}

void TWizardStepDataSourceSettingsFrame::SecondTick()
{
  // A negative count marks a line without animation.
  if (mStateLabelDots < 0)
    return;
  // The dots run 0, 1, 2, 3, 4 and then 0 again, appended to the stored text rather than to the
  // label's, so they do not pile up.
  mStateLabelDots = (mStateLabelDots + 1) % 5;
  Label_State->setText(mStateLabel + QString(mStateLabelDots, QLatin1Char('.')));
}

// A hook that ignores the settings unless a page overrides it.
void TWizardStepDataSourceSettingsFrame::ApplyReturnedSettings(const TSettings&) {}

QString TWizardStepDataSourceSettingsFrame::DataReadText() const
{
  return Translate(QStringLiteral("Data read successfully"));
}

// By default this is where the label already stands, so ShowCheckingState resets only its left
// edge. A page overrides it to place the line below its inputs.
int TWizardStepDataSourceSettingsFrame::StateLabelTop() const
{
  return Label_State->y();
}

void TWizardStepDataSourceSettingsFrame::SetDatasourceSettings(const TSettings&) {}

// Builds a new container on each call, so adding or removing entries in it does not change the
// stored sample.
TWizardStepDataSourceSettingsFrame::TFieldRecordArray
TWizardStepDataSourceSettingsFrame::PreviewFields() const
{
  return TFieldRecordArray(mPreviewFields.begin(), mPreviewFields.end());
}

TWizardStepDataSourceSettingsFrame::TStringArrayArray TWizardStepDataSourceSettingsFrame::PreviewRows() const
{
  return TStringArrayArray(mPreviewRows.begin(), mPreviewRows.end());
}

QString TWizardStepDataSourceSettingsFrame::StateText() const
{
  return Label_State->text();
}

// With no document set this yields just the folder, which is why Image_HelpPdfClick tests the name
// first.
QString TWizardStepDataSourceSettingsFrame::HelpPdfPath() const
{
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("applications/") + mHelpPdf);
}

void TWizardStepDataSourceSettingsFrame::ShowState(const QString& aText, bool aAnimate)
{
  mStateLabel = aText;
  // Animation starts at zero dots, so the first tick shows one; -1 makes SecondTick leave the line
  // alone.
  mStateLabelDots = aAnimate ? 0 : -1;
  Label_State->setText(aText);
  ResizeStateLabel();
}

void TWizardStepDataSourceSettingsFrame::ShowStateAt(const QString& aText, bool aAnimate, int aLeft, int aTop)
{
  // The move must come first, because ResizeStateLabel derives the available width from the
  // label's x position.
  Label_State->move(aLeft, aTop);
  ShowState(aText, aAnimate);
}

void TWizardStepDataSourceSettingsFrame::Image_HelpPdfClick()
{
  if (mHelpPdf.isEmpty())
    return;
  // A click that does nothing would leave the user guessing: the state line says why.
  const QString path = HelpPdfPath();
  const QString failed = Translate(QStringLiteral("The manual could not be opened")) + QLatin1Char('\n');
  if (!QFileInfo::exists(path)) {
    ShowState(failed + Translate(QStringLiteral("The file does not exist:")) + QLatin1Char(' ') +
                  QDir::toNativeSeparators(path),
              false);
    return;
  }
  // An assigned handler replaces the desktop call completely, and its result decides whether the
  // failure text appears.
  const bool opened =
      mShellOpenEvent ? mShellOpenEvent(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!opened)
    ShowState(failed + Translate(QStringLiteral("No program on this computer can open it:")) +
                  QLatin1Char(' ') + QDir::toNativeSeparators(path),
              false);
}

bool TWizardStepDataSourceSettingsFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  // The event type is tested before the cast, which is valid only for mouse events. Returning true
  // consumes the click; everything else goes on to the base class.
  if (aWatched == Image_HelpPdf && aEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton) {
    Image_HelpPdfClick();
    return true;
  }
  return TWizardStepFrame::eventFilter(aWatched, aEvent);
}

void TWizardStepDataSourceSettingsFrame::LayoutChanged()
{
  ResizeStateLabel();
}

void TWizardStepDataSourceSettingsFrame::DatasourceClear() const
{
  if (mDatasourceClearEvent)
    mDatasourceClearEvent();
}

void TWizardStepDataSourceSettingsFrame::ShowCheckingState()
{
  ShowCheckingState(TranslateApplication(QStringLiteral("Checking $Application")));
}

void TWizardStepDataSourceSettingsFrame::ShowCheckingState(const QString& aText)
{
  ShowStateAt(aText, true, StateLabelLeft, StateLabelTop());
}

void TWizardStepDataSourceSettingsFrame::ClearPreview()
{
  mPreviewFields.clear();
  mPreviewRows.clear();
}

QString TWizardStepDataSourceSettingsFrame::TranslateApplication(const QString& aTemplate) const
{
  // The template is translated before the header is inserted, so one translation entry serves all
  // connectors.
  return TCorvantiConfiguration2014Datasource::ReplaceFirst(
      Translate(aTemplate), QStringLiteral("$Application"), mDatasourceHeader);
}

void TWizardStepDataSourceSettingsFrame::ResizeStateLabel()
{
  // Fail reasons of the service can be long: the line wraps within the page.
  const int available = qMax(200, width() - Label_State->x() - StateLabelLeft);
  // At least one line high, so an empty text does not collapse the label.
  Label_State->resize(available,
                      qMax(Label_State->fontMetrics().height(), Label_State->heightForWidth(available)));
}
