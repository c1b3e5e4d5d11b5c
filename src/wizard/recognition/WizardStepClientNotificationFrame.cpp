/*
 * Lets the user edit a notification text inside a picture of a balloon, with placeholders shown as
 * coloured names. The document of the text editor is the sole store of the template: a codec
 * writes a template into it and reads it back. Each text change runs Normalize, which reads and
 * shows the template again and restores the caret. Because showing a template changes the text
 * too, the change handler has to be detached around every such write and attached again
 * afterwards. The two popup menus insert fields by the same path.
 */
#include "wizard/recognition/WizardStepClientNotificationFrame.h"

#include "wizard/recognition/RecognitionWizardImages.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int BalloonHeight = 230;
constexpr int BalloonMaximumWidth = 560;

// Menu entries show a label as it is: an "&" in it is no accelerator.
QString MenuText(const QString& aText)
{
  // "R&D" becomes "R&&D", which the menu draws as "R&D" again.
  QString text = aText;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Keeps the editor on the body of the balloon when the picture changes size.
class TBalloonResizeFilter : public QObject
{
public:
  // The balloon is the parent of the filter and frees it, so the stored pointer to the balloon
  // cannot outlive its target while events arrive.
  TBalloonResizeFilter(QLabel* aBalloon, QTextEdit* aEditor)
      : QObject(aBalloon), mBalloon(aBalloon), mEditor(aEditor)
  {
  }

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override
  {
    // The editor lies on the label without a layout, so nothing else would move it when the label
    // gets a new size. Picture and body rectangle are both taken from the same new size to stay in
    // step.
    if (aWatched == mBalloon && aEvent->type() == QEvent::Resize) {
      mBalloon->setPixmap(BalloonPreviewImage(mBalloon->size()));
      mEditor->setGeometry(BalloonBodyRect(mBalloon->size()));
    }
    return QObject::eventFilter(aWatched, aEvent);
  }

private:
  QLabel* mBalloon;
  QTextEdit* mEditor;
};

} // namespace

TWizardStepClientNotificationFrame::TWizardStepClientNotificationFrame(
    QWidget* aOwner, bool aSingleFrameWizard, const TDatasourceFields& aDatasourceFields)
    : TWizardStepFrame(aOwner)
{
  SetSingleFrameWizard(aSingleFrameWizard);
  // The labels keep the order of the data source; the codec and the recognition menu both work
  // from this list.
  for (const auto& field : aDatasourceFields)
    mRecognitionFieldNames.append(field.FieldLabel);
  mDefaultNotificationTemplateBody = DefaultNotificationBody(aDatasourceFields);

  Button_AddCallField = new QPushButton(QStringLiteral("Add call field"), this);
  Button_AddCallField->setObjectName(QStringLiteral("Button_AddCallField"));
  Button_AddRecognitionField = new QPushButton(QStringLiteral("Add recognition field"), this);
  Button_AddRecognitionField->setObjectName(QStringLiteral("Button_AddRecognitionField"));
  // Without recognition fields the menu would be empty, so the button cannot be used.
  Button_AddRecognitionField->setEnabled(!mRecognitionFieldNames.isEmpty());

  Image_BalloonPreview = new QLabel(this);
  Image_BalloonPreview->setObjectName(QStringLiteral("Image_BalloonPreview"));
  Image_BalloonPreview->setMinimumSize(240, BalloonHeight);
  Image_BalloonPreview->setMaximumSize(BalloonMaximumWidth, BalloonHeight);
  Image_BalloonPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // A child of the balloon label, not of the page, so that its geometry is in the coordinates of
  // the picture.
  RichEdit_NotificationTemplate = new QTextEdit(Image_BalloonPreview);
  RichEdit_NotificationTemplate->setObjectName(QStringLiteral("RichEdit_NotificationTemplate"));
  RichEdit_NotificationTemplate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit_NotificationTemplate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Pasted text takes the colour at the caret; foreign formatting (tables, pictures, colours
  // that mean nothing here) never enters the template.
  RichEdit_NotificationTemplate->setAcceptRichText(false);
  RichEdit_NotificationTemplate->setFrameShape(QFrame::NoFrame);
  // The viewport must not paint a background of its own, or it would cover the balloon picture
  // behind the text.
  RichEdit_NotificationTemplate->viewport()->setAutoFillBackground(false);
  RichEdit_NotificationTemplate->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  Image_BalloonPreview->installEventFilter(
      new TBalloonResizeFilter(Image_BalloonPreview, RichEdit_NotificationTemplate));

  Label_255CharacterLimitation =
      new QLabel(QStringLiteral("* Windows allows a maximum of 255 characters"), this);
  Label_255CharacterLimitation->setObjectName(QStringLiteral("Label_255CharacterLimitation"));
  Label_SubHeader = new QLabel(this);
  Label_SubHeader->setObjectName(QStringLiteral("Label_SubHeader"));
  Label_SubHeader->setWordWrap(true);

  PopupMenu_Call = new QMenu(this);
  PopupMenu_Call->setObjectName(QStringLiteral("PopupMenu_Call"));
  PopupMenu_Recognition = new QMenu(this);
  PopupMenu_Recognition->setObjectName(QStringLiteral("PopupMenu_Recognition"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button_AddRecognitionField);
  buttons->addWidget(Button_AddCallField);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  // The larger top margin keeps the space above the layout free for the page title, which is not
  // part of it.
  layout->setContentsMargins(16, 44, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(Label_SubHeader);
  layout->addLayout(buttons);
  layout->addWidget(Image_BalloonPreview);
  layout->addWidget(Label_255CharacterLimitation);
  layout->addStretch();

  connect(Button_AddCallField, &QPushButton::clicked, this, [this] { Button_AddCallFieldClick(); });
  connect(Button_AddRecognitionField, &QPushButton::clicked, this,
          [this] { Button_AddRecognitionFieldClick(); });
  FillPopupMenus();
  // Attached last, so that nothing done to the editor while the page is built starts a
  // normalization.
  AttachChangeHandler();
}

TWizardStepClientNotificationFrame::~TWizardStepClientNotificationFrame()
{
  // The editor is a child and is freed by the base destructor, when the members of this class are
  // already gone. A late textChanged must not reach the handler then.
  DetachChangeHandler();
}

void TWizardStepClientNotificationFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Client call notification")));
  Label_SubHeader->setText(Translate(QStringLiteral(
      "Configure the information you want the client to show when a caller is recognized from this set")));
  Button_AddCallField->setText(Translate(QStringLiteral("Add call field")));
  Button_AddRecognitionField->setText(Translate(QStringLiteral("Add recognition field")));
  Label_255CharacterLimitation->setText(
      Translate(QStringLiteral("* Windows allows a maximum of 255 characters")));
  // Shown names and their sort order depend on the language, so the menus are filled again.
  FillPopupMenus();
}

void TWizardStepClientNotificationFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // Replaces whatever the editor holds, so a stored template has to be set after this call to
  // remain visible.
  ShowTemplate(DefaultNotificationTemplate());
}

void TWizardStepClientNotificationFrame::InitializeFocus()
{
  RichEdit_NotificationTemplate->setFocus();
}

void TWizardStepClientNotificationFrame::SetPageSubHeader(const QString& aText)
{
  Label_SubHeader->setText(aText);
}

void TWizardStepClientNotificationFrame::LayoutChanged()
{
  RichEdit_NotificationTemplate->setGeometry(BalloonBodyRect(Image_BalloonPreview->size()));
}

TWizardStepClientNotificationFrame::TNotificationTemplate
TWizardStepClientNotificationFrame::NotificationTemplate() const
{
  return Codec().Read(*RichEdit_NotificationTemplate->document());
}

void TWizardStepClientNotificationFrame::SetNotificationTemplate(const TNotificationTemplate& aTemplate)
{
  if (aTemplate.Header.isEmpty() && aTemplate.Body.isEmpty())
    ShowTemplate(DefaultNotificationTemplate());
  else
    ShowTemplate(aTemplate);
}

TWizardStepClientNotificationFrame::TNotificationTemplate
TWizardStepClientNotificationFrame::DefaultNotificationTemplate() const
{
  TNotificationTemplate result;
  result.Header = Translate(QStringLiteral("Incoming call"));
  result.Body = mDefaultNotificationTemplateBody;
  return result;
}

TNotificationTemplateCodec TWizardStepClientNotificationFrame::Codec() const
{
  // A new codec per call, so it works with the current field names and language. Its callback
  // holds this page and must not be used after the page is gone.
  return TNotificationTemplateCodec(mRecognitionFieldNames,
                                    [this](const QString& aText) { return Translate(aText); });
}

void TWizardStepClientNotificationFrame::ShowTemplate(const TNotificationTemplate& aTemplate)
{
  // With the handler attached, writing the template would fire textChanged and start Normalize in
  // the middle of it.
  DetachChangeHandler();
  Codec().Show(*RichEdit_NotificationTemplate->document(), aTemplate);
  AttachChangeHandler();
}

void TWizardStepClientNotificationFrame::AttachChangeHandler()
{
  // The test keeps a second call from connecting twice, which would run the handler twice per
  // change.
  if (!mChangeConnection)
    mChangeConnection = connect(RichEdit_NotificationTemplate, &QTextEdit::textChanged, this,
                                [this] { RichEdit_NotificationTemplateChange(); });
}

void TWizardStepClientNotificationFrame::DetachChangeHandler()
{
  if (mChangeConnection)
    disconnect(mChangeConnection);
  // Resetting the handle makes a repeated detach harmless; Normalize depends on that, since
  // InsertField has already detached when it calls it.
  mChangeConnection = {};
}

void TWizardStepClientNotificationFrame::RichEdit_NotificationTemplateChange()
{
  Normalize(RichEdit_NotificationTemplate->textCursor().position());
}

void TWizardStepClientNotificationFrame::Normalize(int aCaret)
{
  // Read the template back and show it again, so that a typed "$(" + label + ")" turns into the
  // blue label at once and a colour typed on from a field's end does not stick.
  DetachChangeHandler();
  QTextDocument* document = RichEdit_NotificationTemplate->document();
  // A placeholder completed just before the caret gets shorter ("$(name)" becomes "name"); the
  // text after the caret does not change, so the caret keeps its distance from the end.
  const int distanceFromEnd = std::max(0, document->characterCount() - 1 - aCaret);
  const TNotificationTemplateCodec codec = Codec();
  // Read has finished before Show starts to overwrite the same document, as arguments are
  // evaluated first.
  codec.Show(*document, codec.Read(*document));
  QTextCursor cursor(document);
  const int end = document->characterCount() - 1;
  // The clamp keeps the position inside the document if the new text is shorter than the old
  // distance from the end.
  cursor.setPosition(std::clamp(end - distanceFromEnd, 0, end));
  RichEdit_NotificationTemplate->setTextCursor(cursor);
  AttachChangeHandler();
}

void TWizardStepClientNotificationFrame::FillPopupMenus()
{
  // Clearing also deletes the actions the menu owns, and their connections with them, so a refill
  // leaves no old entries behind.
  PopupMenu_Call->clear();
  QList<QPair<QString, QString>> callFields; // shown name, English name
  for (const QString& name : NotificationCallFieldNames())
    callFields.append({Translate(name), name});
  // Sorted by the shown name in the order of the user's locale; names that compare equal keep the
  // order of the vocabulary.
  std::stable_sort(callFields.begin(), callFields.end(), [](const auto& aLeft, const auto& aRight) {
    return QString::localeAwareCompare(aLeft.first, aRight.first) < 0;
  });
  for (const auto& [shown, english] : callFields) {
    QAction* action = PopupMenu_Call->addAction(MenuText(shown));
    action->setData(english);
    // The English name is captured and translated at the click, the shown text being just a
    // caption with doubled "&".
    connect(action, &QAction::triggered, this,
            [this, english] { InsertField(Translate(english), TNotificationRunKind::CallField); });
  }

  PopupMenu_Recognition->clear();
  // Labels come from the user's data, so they are neither translated nor sorted.
  for (const QString& label : mRecognitionFieldNames) {
    QAction* action = PopupMenu_Recognition->addAction(MenuText(label));
    action->setData(label);
    connect(action, &QAction::triggered, this,
            [this, label] { InsertField(label, TNotificationRunKind::RecognitionField); });
  }
}

void TWizardStepClientNotificationFrame::Button_AddCallFieldClick()
{
  PopupMenu_Call->popup(QCursor::pos());
}

void TWizardStepClientNotificationFrame::Button_AddRecognitionFieldClick()
{
  if (!PopupMenu_Recognition->isEmpty())
    PopupMenu_Recognition->popup(QCursor::pos());
}

void TWizardStepClientNotificationFrame::InsertField(const QString& aText, TNotificationRunKind aKind)
{
  QTextCursor cursor = RichEdit_NotificationTemplate->textCursor();
  // Starts from the format at the caret and changes the colour alone, so font settings carry over
  // to the inserted name.
  QTextCharFormat format = cursor.charFormat();
  format.setForeground(aKind == TNotificationRunKind::CallField
                           ? TNotificationTemplateCodec::CallFieldColor()
                           : TNotificationTemplateCodec::RecognitionFieldColor());
  // The insertion itself must not trigger the handler; Normalize is called once by hand with the
  // caret behind the new text, and it attaches the handler again.
  DetachChangeHandler();
  cursor.insertText(aText, format);
  Normalize(cursor.position());
  // The button and the menu took the focus; giving it back lets the user type on at once.
  RichEdit_NotificationTemplate->setFocus();
}
