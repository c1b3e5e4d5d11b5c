/*
 * Shows three wizard pages one at a time as windows of their own, without the wizard around them,
 * and checks their layout at a fixed size. A test builds a page, has the fixture show it, compares
 * the rectangles of its controls in page coordinates and then saves a picture. Pages whose content
 * changes are measured again after the change.
 */
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "ScreenshotSupport.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"
#include "wizard/recognition/WizardStepSummaryFrame.h"

#include "QtPrinters.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;

// The size of the recognition wizard's page area.
const QSize PageSize(720, 520);

// Sets the label and the type alone; the other members keep their defaults.
TCorvanti2014CommunicationReplicatorDatasourceFieldRecord Field(const QString& aLabel, const QString& aType)
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.FieldType = aType;
  return field;
}

// Pictures of the three pages on a real X server, with the checks a look at them makes: every
// control on the page, none over another. CORVANTI_SCREENSHOT_DIR keeps the pictures.
class NotifyPagesScreenshotTest : public ::testing::Test
{
protected:
  // The temporary folder is a member, so it lasts until the test is over when the pictures are
  // written there.
  void SetUp() override
  {
    mFolder = ScreenshotFolder(mFallback);
  }
  // The size is set after Initialize, so the layout is measured at PageSize whatever Initialize
  // did to it. Callers take positions only after this returns, when the window is exposed.
  void Show(TWizardStepFrame& aPage)
  {
    aPage.Initialize();
    aPage.resize(PageSize);
    aPage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aPage));
  }
  void Save(QWidget& aPage, const char* aName)
  {
    // Leaves time for outstanding paint events before the page is grabbed.
    QTest::qWait(60);
    const QImage picture = aPage.grab().toImage();
    ASSERT_TRUE(picture.save(QDir(mFolder).filePath(QString::fromLatin1(aName))));
    // A blank or barely painted page has only a few colours. A failure names the picture but does
    // not end the test, whereas a failed save does leave this helper.
    EXPECT_GT(DistinctColours(picture), 20) << aName;
  }
  // The controls lie on the page and apart from each other.
  void ExpectApart(const QWidget* aPage, const QList<const QWidget*>& aControls)
  {
    // The page's own rectangle starts at 0,0. The controls are converted to the same coordinates,
    // since those inside a panel have positions relative to that panel.
    const QRect page = aPage->rect();
    for (qsizetype i = 0; i < aControls.size(); ++i) {
      const QRect area = GeometryIn(aControls.at(i), aPage);
      EXPECT_TRUE(page.contains(area)) << aControls.at(i)->objectName().toStdString();
      // Starting at i + 1 compares each pair once and no control with itself: six controls make 15
      // pairs. Rectangles that merely touch do not intersect.
      for (qsizetype j = i + 1; j < aControls.size(); ++j)
        EXPECT_FALSE(area.intersects(GeometryIn(aControls.at(j), aPage)))
            << aControls.at(i)->objectName().toStdString() << " / "
            << aControls.at(j)->objectName().toStdString();
    }
  }

  QTemporaryDir mFallback;
  QString mFolder;
};

// Besides the general layout, this looks at the preview: the editor has to sit inside the balloon
// picture and be large enough to type in.
TEST_F(NotifyPagesScreenshotTest, ClientNotificationPage)
{
  TWizardStepClientNotificationFrame page(
      nullptr, false,
      {Field(QStringLiteral("Phone"), QStringLiteral("Phone number")),
       Field(QStringLiteral("Customer"), QStringLiteral("Name")),
       Field(QStringLiteral("Total (net)"), QStringLiteral("Custom field"))});
  Show(page);
  const QTextEdit* editor = page.RichEdit_NotificationTemplate;
  // The editor lies on the balloon's body, clear of its edge.
  const QRect balloon = GeometryIn(page.Image_BalloonPreview, &page);
  // The editor overlaps the balloon on purpose, so it gets its own checks here and is left out of
  // the list for ExpectApart.
  const QRect body = GeometryIn(editor, &page);
  EXPECT_TRUE(balloon.contains(body));
  EXPECT_GT(body.width(), balloon.width() / 2);
  EXPECT_GT(body.height(), 100);
  const QImage picture = page.Image_BalloonPreview->pixmap().toImage();
  // Samples the middle column at a third of the height. An alpha above 200 out of 255 there means
  // that the balloon is really painted and not a transparent picture.
  EXPECT_GT(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 3)), 200);
  ExpectApart(&page,
              {page.Label_Header, page.Label_SubHeader, page.Button_AddRecognitionField,
               page.Button_AddCallField, page.Image_BalloonPreview, page.Label_255CharacterLimitation});
  Save(page, "wizard-client-notification.png");
}

// Looks at the page twice, first without scripts and then with three, because the controls on it
// differ.
TEST_F(NotifyPagesScreenshotTest, ScriptsPage)
{
  TWizardStepScriptsFrame page(nullptr, false, {Field(QStringLiteral("Customer"), QStringLiteral("Name"))});
  Show(page);
  ExpectApart(&page, {page.Label_Header, page.Label_Subheader, page.Button_AddScript, page.Button_Skip});
  Save(page, "wizard-scripts-empty.png");

  TScript web;
  web.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  web.Name = QStringLiteral("Search the caller");
  web.SubHeader = QStringLiteral("Opens a web search for the caller");
  web.WebPage = QStringLiteral("https://crm.example/?q=$(Customer)");
  // Copies the web script but asks for the field Customer number. The page was given only
  // Customer, so this placeholder matches no field.
  TScript broken = web;
  broken.Name = QStringLiteral("Open the customer record");
  broken.WebPage = QStringLiteral("https://crm.example/?id=$(Customer number)");
  TScript keys;
  keys.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  keys.Name = QStringLiteral("Type the number into the CRM");
  keys.SubHeader = QStringLiteral("Brings the CRM forward and types the caller's number");
  page.SetScripts({web, broken, keys});
  // Gives the page time to lay out the new rows before their rectangles are read.
  QTest::qWait(20);
  QList<const QWidget*> controls{page.Label_Header, page.Label_Subheader, page.Button_AddScript};
  // The row controls are found by object name with the script's index from 0, so three scripts add
  // Script0 to Script2 and their delete labels.
  for (int i = 0; i < 3; ++i) {
    controls.append(page.Panel_Scripts->findChild<QCommandLinkButton*>(QStringLiteral("Script%1").arg(i)));
    controls.append(page.Panel_Scripts->findChild<QLabel*>(QStringLiteral("ScriptDelete%1").arg(i)));
  }
  ExpectApart(&page, controls);
  // With scripts present Skip is hidden, which is why the second list of controls leaves it out.
  EXPECT_FALSE(page.Button_Skip->isVisible());
  Save(page, "wizard-scripts.png");
}

// The summary gets its texts after it is shown, so the labels are measured with their values
// filled in.
TEST_F(NotifyPagesScreenshotTest, SummaryPage)
{
  TWizardStepSummaryFrame page;
  Show(page);
  TScript keys;
  keys.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  keys.Name = QStringLiteral("Type the number into the CRM");
  keys.ApplicationExePath = QStringLiteral("/opt/crm/bin/crm");
  keys.ApplicationCaption = QStringLiteral("CRM - Contacts");
  // Three default keystrokes: the script has some, but their contents are left unset.
  keys.KeyStrokes.resize(3);
  TScript web;
  web.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  web.Name = QStringLiteral("Search the caller");
  web.WebPage = QStringLiteral("https://crm.example/?q=$(Customer)");
  page.ShowSummary(QStringLiteral("Salesforce"), QStringLiteral("Text file /home/anna/contacts.csv"),
                   {keys, web});
  ExpectApart(&page, {page.Label_Header, page.Label_ApplicationHeader, page.Label_ApplicationValue,
                      page.Label_RecognitionHeader, page.Label_RecognitionValue, page.Label_ScriptsHeader,
                      page.Label_ScriptsValue});
  Save(page, "wizard-summary.png");
}

} // namespace
