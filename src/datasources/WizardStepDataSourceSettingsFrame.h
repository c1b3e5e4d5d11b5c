#pragma once

#include "communication/CommunicationRecords.h"
#include "wizard/WizardStepFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class TJsonValue;

enum TDataSourceSettingsFrameStateEnum {
  eDataSourceSettingsFrameStateIdle,
  eDataSourceSettingsFrameStateWaitingForInfo,
  eDataSourceSettingsFrameStateWaitingForData
};

// The base of every connector's settings page. It runs the request cycle with the local service
// (one outstanding request at a time, matched by the wizard through AsyncRequestIdentifier),
// keeps the sample the service read (fields and rows) for the pages after it, and shows a state
// line and a link to the connector's help document. A connector page adds its inputs and says
// which identifier/value pairs they make.
class TWizardStepDataSourceSettingsFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TFieldRecord = TCorvanti2014CommunicationReplicatorDatasourceFieldRecord;
  using TFieldRecordArray = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
  using TStringArrayArray = QList<QStringList>;
  // Opens a local document with the desktop's default program; false when nothing could.
  using TShellOpenEvent = std::function<bool(const QString& aPath)>;

  TWizardStepDataSourceSettingsFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                     const QString& aDatasourceIdentifier);
  ~TWizardStepDataSourceSettingsFrame() override;

  // --- From the page base --------------------------------------------------------------------
  void TranslateCaptions() override;
  void SetHeaderText(const QString& aText) override;
  bool ReadyToProceed() const override { return true; }
  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepDatasourceSettings;
  }
  void DatasourceRequestDataResponse(const QString& aFailReason, const TJsonValue* aDataResult) override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  // Next on this page starts a read (when none is pending) and never leaves the page itself: the
  // page moves on with CommandNext(true) once the data has arrived.
  bool FinishConfiguration() override;
  void Initialize() override;
  void SecondTick() override;

  // --- Added by the settings page ------------------------------------------------------------
  virtual void StartDataRequest();
  virtual void StartInfoRequest(const QString& aInfo);
  virtual QString DefaultHelpPdf() const { return QString(); }
  virtual int PreviewRowCount() const { return 50; }
  // Settings the service handed back with the data (refresh tokens and the like).
  virtual void ApplyReturnedSettings(const TSettings& aSettings);
  virtual QString DataReadText() const;
  virtual int StateLabelTop() const;
  virtual TSettings DatasourceSettings() const { return {}; }
  virtual void SetDatasourceSettings(const TSettings& aSettings);

  // --- Properties ----------------------------------------------------------------------------
  TFieldRecordArray PreviewFields() const;
  TStringArrayArray PreviewRows() const;
  const QString& DatasourceIdentifier() const { return mDatasourceIdentifier; }
  const QString& DatasourceHeader() const { return mDatasourceHeader; }
  TDataSourceSettingsFrameStateEnum State() const { return mState; }
  const QString& HelpPdf() const { return mHelpPdf; }
  // The text the state line shows right now, dots included.
  QString StateText() const;
  // The full path the help link opens: the program's folder, "applications", the document.
  QString HelpPdfPath() const;

  void OnDatasourceClear(TNotifyEvent aEvent) { mDatasourceClearEvent = std::move(aEvent); }
  // Unassigned: the desktop's default program through Qt.
  void OnShellOpen(TShellOpenEvent aEvent) { mShellOpenEvent = std::move(aEvent); }

  // --- State line ----------------------------------------------------------------------------
  void ShowState(const QString& aText, bool aAnimate);
  void ShowStateAt(const QString& aText, bool aAnimate, int aLeft, int aTop);

  void Image_HelpPdfClick();

  QLabel* Image_HelpPdf = nullptr;
  QLabel* Label_State = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void LayoutChanged() override;

  // For a page that runs a request of its own kind (the ODBC test query runs as waiting for info).
  void SetState(TDataSourceSettingsFrameStateEnum aState) { mState = aState; }
  void DatasourceClear() const;
  // The translated "Checking $Application", animated, at the left edge below the page's inputs.
  void ShowCheckingState();
  void ShowCheckingState(const QString& aText);
  void ClearPreview();
  const QString& WaitingForInfo() const { return mWaitingForInfo; }
  // aTemplate translated, then its first "$Application" replaced by the connector's header.
  QString TranslateApplication(const QString& aTemplate) const;

private:
  // Reads fields, rows and returned settings of a data answer; false (and nothing kept) when
  // the answer does not have the expected shape.
  bool ReadDataResult(const TJsonValue& aDataResult);
  void ResizeStateLabel();

  QString mDatasourceIdentifier;
  QString mDatasourceHeader;
  TDataSourceSettingsFrameStateEnum mState = eDataSourceSettingsFrameStateIdle;
  QString mWaitingForInfo;
  QString mStateLabel;
  int mStateLabelDots = -1;
  std::vector<TFieldRecord> mPreviewFields;
  std::vector<QStringList> mPreviewRows;
  QString mHelpPdf;
  TNotifyEvent mDatasourceClearEvent;
  TShellOpenEvent mShellOpenEvent;
};
