/*
 * Exercises the wizard page base class and the link panel it creates, using real widgets and no
 * wizard around them. The page tests drive TProbePage: first with no handlers assigned, then with
 * lambdas that record what reaches them. The panel tests share TLinkPanelFixture, which shows an
 * active window holding the link and a second widget that can take the focus away. Focus and hover
 * state is read back through the panel's Tag and the caption's underline, and clicks through a
 * counter.
 */
#include "wizard/WizardStepFrame.h"

#include "QtPrinters.h"
#include "widgets/KeyPressPanel.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The smallest real page: counts the virtual calls the base makes.
class TProbePage : public TWizardStepFrame
{
public:
  using TWizardStepFrame::TWizardStepFrame;
  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScripts;
  }
  void TranslateCaptions() override
  {
    ++mTranslateCaptionsCalls;
    // Going through Translate lets a test see in Label_Header whether the translate handler was
    // already in place when the captions were set.
    SetPageHeader(Translate(QStringLiteral("Add a new script")));
  }
  void LayoutChanged() override { ++mLayoutChangedCalls; }

  int mTranslateCaptionsCalls = 0;
  int mLayoutChangedCalls = 0;
};

// With no handler assigned, each query must return a fixed fallback: 9 for the language, 0 for
// counts, empty strings and records, and false for the cloud method. Translate hands its text back
// unchanged, so a page can be built and shown on its own.
TEST(WizardStepFrameTest, PageOutsideAWizardGetsTheNeutralAnswers)
{
  TProbePage page;
  EXPECT_EQ(9, page.GetCurrentLanguageId());
  EXPECT_EQ(0, page.GetDatasourceTypeCount());
  EXPECT_EQ(QString(), page.GetDatasourceTypeIdentifier(0));
  EXPECT_FALSE(page.GetDatasourceTypeCloudMethod(QStringLiteral("odbc")));
  EXPECT_EQ(0, page.GetScriptCount());
  EXPECT_EQ(QString(), page.GetScriptFilename(0));
  const TScriptAvailabilityRecord availability = page.GetScriptAvailabilityRecord(QStringLiteral("notepad"));
  EXPECT_TRUE(availability.Caption.isEmpty());
  EXPECT_FALSE(availability.UnlinkedScript);
  EXPECT_TRUE(availability.RequiredRecognitionFields.isEmpty());
  EXPECT_TRUE(availability.RequiredRecognitionTypes.isEmpty());
  EXPECT_EQ(0, page.GetApplicationDatasourceCount());
  EXPECT_EQ(QString(), page.GetApplicationDatasourceHelpPdf());
  EXPECT_EQ(QStringLiteral("Choose"), page.Translate(QStringLiteral("Choose")));
  // Unassigned actions do nothing, and do not crash.
  page.CommandNext(true);
  // These calls have no result to compare; the test passes them by returning normally.
  page.StateChanged();
  page.ShowWizardForm(false);
  page.TestScript({});
  page.DatasourceRequestData(QStringLiteral("odbc"), QStringLiteral("1"), 10, {});
  EXPECT_TRUE(page.AsyncRequestIdentifier().isEmpty());
  EXPECT_FALSE(page.SingleFrameWizard());
  EXPECT_TRUE(page.ReadyToProceed());
  EXPECT_TRUE(page.FinishConfiguration());
}

TEST(WizardStepFrameTest, InitializeTranslatesTheCaptionsIntoTheHeader)
{
  TProbePage page;
  // Must be assigned before Initialize, because that call runs TranslateCaptions exactly once. The
  // brackets show that the text passed through the handler: "Add a new script" becomes "[Add a new
  // script]".
  page.OnTranslate([](const QString& aText) { return QStringLiteral("[") + aText + QStringLiteral("]"); });
  page.Initialize();
  EXPECT_EQ(1, page.mTranslateCaptionsCalls);
  EXPECT_EQ(QStringLiteral("[Add a new script]"), page.Label_Header->text());
  EXPECT_EQ(9, page.font().pointSize());
  EXPECT_GT(page.HeaderWidth(), 0);
  // The subtitle is ignored by the base.
  page.SetPageSubHeader(QStringLiteral("sub"));
  EXPECT_EQ(QStringLiteral("[Add a new script]"), page.Label_Header->text());

  // Initialize may already have caused layout calls, so only growth from this point counts, not an
  // exact number.
  const int before = page.mLayoutChangedCalls;
  page.resize(400, 300);
  // Qt holds back resize events for a hidden widget until it is shown, so the page is shown before
  // the second resize.
  page.show();
  page.resize(500, 320);
  EXPECT_GT(page.mLayoutChangedCalls, before);
}

TEST(WizardStepFrameTest, EventsReachTheirHandlersWithTheirArguments)
{
  TProbePage page;
  QStringList calls;
  // The bool is formatted as a number, so CommandNext(false) is recorded as "next:0".
  page.OnCommandNext([&](bool aValue) { calls << QStringLiteral("next:%1").arg(aValue); });
  page.OnGetCurrentLanguageId([] { return 19; });
  page.OnGetScriptFilename([](int aIndex) { return QStringLiteral("script%1").arg(aIndex); });
  page.OnDatasourceRequestInfo([&](const QString& aType, const QString& aId, const QString& aResource,
                                   const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
    // Joins every argument into one string, so a swapped or dropped argument changes the result:
    // the call below gives "odbc/77/Tables/Dsn". value(0) yields a default record rather than
    // failing if the settings arrive empty.
    calls << aType + QLatin1Char('/') + aId + QLatin1Char('/') + aResource + QLatin1Char('/') +
                 aSettings.value(0).Identifier;
  });
  page.CommandNext(false);
  page.DatasourceRequestInfo(QStringLiteral("odbc"), QStringLiteral("77"), QStringLiteral("Tables"),
                             {{QStringLiteral("Dsn"), QStringLiteral("x")}});
  EXPECT_EQ(19, page.GetCurrentLanguageId());
  EXPECT_EQ(QStringLiteral("script3"), page.GetScriptFilename(3));
  // The extra parentheses keep the macro from splitting the braced list at its comma. The
  // comparison also fixes the order of the calls.
  EXPECT_EQ((QStringList{QStringLiteral("next:0"), QStringLiteral("odbc/77/Tables/Dsn")}), calls);
}

TEST(WizardStepFrameTest, RequestIdentifierIsTheDecimalTickCount)
{
  bool ok = false;
  const QString first = TWizardStepFrame::NewRequestIdentifier();
  // The conversion clears ok for empty or non-numeric text, and the bound below keeps the value
  // within 32 bits.
  const quint64 value = first.toULongLong(&ok);
  EXPECT_TRUE(ok) << first.toStdString();
  EXPECT_LE(value, 0xFFFFFFFFull);
  // The identifier comes from a clock, so two requests within one tick could be equal; the wait
  // lets the tick move on before the second one is taken.
  QTest::qWait(5);
  EXPECT_NE(first, TWizardStepFrame::NewRequestIdentifier());
}

// Builds a fresh window, link panel and click counter for each test, so Tag and mClicks start at 0
// every time. The window is a member and owns mOther as its child, so nothing is deleted by hand.
struct TLinkPanelFixture : ::testing::Test
{
  TLinkPanelFixture()
  {
    mWindow.resize(300, 120);
    mOther = new QWidget(&mWindow);
    // Without a focus policy that accepts focus, this widget would be a poor stand-by for tests
    // that move the focus off the panel.
    mOther->setFocusPolicy(Qt::StrongFocus);
    mOther->setGeometry(200, 80, 20, 20);
    mPanel = TWizardStepFrame::CreateLinkPanel(
        &mWindow, QStringLiteral("Restore the default webpage"), [this] { ++mClicks; }, 0, QPoint(12, 40),
        QColor(0, 102, 204), Qt::white);
    mLabel = mPanel->findChild<QLabel*>();
    mWindow.show();
    mWindow.activateWindow();
    // Keyboard focus is only given within an active window, so the focus tests depend on this
    // wait. It is an EXPECT because fatal gtest assertions cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mWindow));
  }

  bool Underlined() const { return mLabel->font().underline(); }

  QWidget mWindow;
  QWidget* mOther = nullptr;
  TKeyPressPanel* mPanel = nullptr;
  QLabel* mLabel = nullptr;
  int mClicks = 0;
};

TEST_F(TLinkPanelFixture, IsAFocusableSelfSizingLinkWithItsColours)
{
  // Fatal, because the following lines dereference the label.
  ASSERT_NE(nullptr, mLabel);
  EXPECT_EQ(QStringLiteral("Restore the default webpage"), mLabel->text());
  EXPECT_EQ(QPoint(12, 40), mPanel->pos());
  EXPECT_GE(mPanel->width(), mLabel->sizeHint().width());
  EXPECT_EQ(Qt::PointingHandCursor, mPanel->cursor().shape());
  EXPECT_EQ(Qt::StrongFocus, mPanel->focusPolicy());
  EXPECT_EQ(QColor(Qt::white), mPanel->palette().color(QPalette::Window));
  EXPECT_EQ(QColor(0, 102, 204), mLabel->palette().color(QPalette::WindowText));
  EXPECT_EQ(0, mPanel->Tag());
  EXPECT_FALSE(Underlined());
}

TEST_F(TLinkPanelFixture, SpaceAndEnterClickOnceOtherKeysDoNothing)
{
  mPanel->setFocus();
  ASSERT_TRUE(mPanel->hasFocus());
  QTest::keyClick(mPanel, Qt::Key_Space);
  EXPECT_EQ(1, mClicks);
  QTest::keyClick(mPanel, Qt::Key_Return);
  EXPECT_EQ(2, mClicks);
  QTest::keyClick(mPanel, Qt::Key_A);
  EXPECT_EQ(2, mClicks);
}

TEST_F(TLinkPanelFixture, ClickOnTheCaptionRunsTheHandler)
{
  // The click goes to the label, not the panel, so this shows that the caption does not swallow
  // clicks meant for the link.
  QTest::mouseClick(mLabel, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(1, mClicks);
}

// Tag holds two independent bits, 1 for focus and 2 for hover, and the caption is underlined while
// either is set. The sequence here is 1, 3, 3, 2, 0.
TEST_F(TLinkPanelFixture, FocusAndHoverBitsUnderlineTheCaption)
{
  mPanel->setFocus();
  EXPECT_EQ(1, mPanel->Tag());
  EXPECT_TRUE(Underlined());
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(mLabel, &enter);
  EXPECT_EQ(3, mPanel->Tag());
  // A second enter does not add the bit twice.
  QApplication::sendEvent(mLabel, &enter);
  EXPECT_EQ(3, mPanel->Tag());
  // Takes the focus from the panel, which clears bit 1 only: 3 becomes 2, and hover alone keeps
  // the underline.
  mOther->setFocus();
  EXPECT_EQ(2, mPanel->Tag());
  EXPECT_TRUE(Underlined());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(mLabel, &leave);
  // The repeated leave shows that the bit is cleared rather than subtracted or toggled; either of
  // those would move Tag away from 0.
  QApplication::sendEvent(mLabel, &leave);
  EXPECT_EQ(0, mPanel->Tag());
  EXPECT_FALSE(Underlined());
}

} // namespace
