#pragma once

#include "wizard/WizardStepFrame.h"
#include "wizard/recognition/NotificationTemplateText.h"

#include <QStringList>

class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;

// The page on which the user writes what the telephony client shows when a caller is recognized.
// The template is edited over a picture of the notification balloon; placeholders show as
// coloured names (recognition fields blue, call fields green) and are put back into code form
// whenever the text changes, so that what the user sees is always what is stored.
class TWizardStepClientNotificationFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TDatasourceFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
  using TNotificationTemplate = TCorvanti2014CommunicationNotificationTemplateRecord;

  TWizardStepClientNotificationFrame(QWidget* aOwner, bool aSingleFrameWizard,
                                     const TDatasourceFields& aDatasourceFields);
  ~TWizardStepClientNotificationFrame() override;

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepClientNotification;
  }
  void TranslateCaptions() override;
  void Initialize() override;
  void InitializeFocus() override;
  bool ReadyToProceed() const override { return true; }
  void SetPageSubHeader(const QString& aText) override;
  void LayoutChanged() override;

  // The template the editor shows, in code form.
  TNotificationTemplate NotificationTemplate() const;
  // Shows aTemplate; an empty one (no header, no body lines) shows the default template.
  void SetNotificationTemplate(const TNotificationTemplate& aTemplate);

  // Header "Incoming call" (translated) and the default body.
  TNotificationTemplate DefaultNotificationTemplate() const;

  QPushButton* Button_AddCallField = nullptr;
  QPushButton* Button_AddRecognitionField = nullptr;
  QLabel* Image_BalloonPreview = nullptr;
  QLabel* Label_255CharacterLimitation = nullptr;
  QLabel* Label_SubHeader = nullptr;
  QMenu* PopupMenu_Call = nullptr;
  QMenu* PopupMenu_Recognition = nullptr;
  QTextEdit* RichEdit_NotificationTemplate = nullptr;

private:
  void Button_AddCallFieldClick();
  void Button_AddRecognitionFieldClick();
  void RichEdit_NotificationTemplateChange();
  // Shows the editor's template again in its normal form and puts the caret at aCaret.
  void Normalize(int aCaret);
  void FillPopupMenus();
  // Puts aText in the colour of aKind at the caret, in place of the selection.
  void InsertField(const QString& aText, TNotificationRunKind aKind);
  void ShowTemplate(const TNotificationTemplate& aTemplate);
  void AttachChangeHandler();
  void DetachChangeHandler();
  TNotificationTemplateCodec Codec() const;

  QStringList mRecognitionFieldNames;
  QStringList mDefaultNotificationTemplateBody;
  QMetaObject::Connection mChangeConnection;
};
