#include "QtPrinters.h"

#include "app/MainForm.h"
#include "core/CorvantiConfiguration2014.h"
#include "core/LoginForm.h"
#include "core/SplashForm.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The program's hidden main form with the application object and the real forms, signed out: the
// sign-in service is unreachable and nothing is stored.
class MainFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    for (const char* variable : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                                 "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME"})
      qputenv(variable, QFile::encodeName(mFolder.path()));
    qputenv("CORVANTI_SIGNIN_URL", "https://127.0.0.1:1/signin/api/");
    // As the program runs: only an explicit request ends it, not the last window going away.
    mQuitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    mMainForm = std::make_unique<TCorvantiConfiguration2014MainForm>(
        QStringList{QStringLiteral("corvanti-config")}, TPipePath(mFolder.path()),
        TCodesignTrust(QString(), TCodesignTrust::DefaultPublishers()));
  }
  void TearDown() override
  {
    mMainForm.reset();
    QApplication::setQuitOnLastWindowClosed(mQuitOnLastWindowClosed);
    for (const char* variable : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                                 "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME", "CORVANTI_SIGNIN_URL"})
      qunsetenv(variable);
  }
  TCorvantiConfiguration2014& Application() { return mMainForm->Application(); }
  // Runs the message loop as the program does, at most aTimeoutMs; its exit code, or -1 when
  // nothing ended it.
  static int RunMessageLoop(const std::function<void()>& aAction, int aTimeoutMs = 5000)
  {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    deadline.start(aTimeoutMs);
    QTimer::singleShot(0, &deadline, aAction);
    return QCoreApplication::exec();
  }

  QTemporaryDir mFolder;
  bool mQuitOnLastWindowClosed = true;
  std::unique_ptr<TCorvantiConfiguration2014MainForm> mMainForm;
};

TEST_F(MainFormTest, TheCloseSquareEndsTheProgram)
{
  auto& login = Application().LoginForm();
  ASSERT_TRUE(login.isVisible());
  EXPECT_EQ(RunMessageLoop([&login] { QTest::mouseClick(login.Image_Close, Qt::LeftButton); }), 0);
}

TEST_F(MainFormTest, ClosingTheSignInFormThroughTheWindowManagerEndsTheProgram)
{
  auto& login = Application().LoginForm();
  ASSERT_TRUE(login.isVisible());
  // What a window manager's close does: a close request to the window, not a click in it.
  EXPECT_EQ(RunMessageLoop([&login] { login.close(); }), 0);
}

struct TActivateCase
{
  const char* Name;
  bool LoginVisible;
  bool SplashVisible; // a sign-in is under way
  bool LoginVisibleAfter;
};

void PrintTo(const TActivateCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class MainFormActivateTest : public MainFormTest, public ::testing::WithParamInterface<TActivateCase>
{
};

// A second start asks the first to come to the front. Nobody is signed in, so whatever window
// comes forward, it is never the configuration form.
TEST_P(MainFormActivateTest, ASecondStartNeverShowsTheConfigurationFormToNobody)
{
  const TActivateCase& entry = GetParam();
  auto& application = Application();
  application.LoginForm().setVisible(entry.LoginVisible);
  application.SplashForm().setVisible(entry.SplashVisible);

  QCoreApplication::postEvent(mMainForm.get(), new QEvent(static_cast<QEvent::Type>(MessageActivateApplication)));
  QCoreApplication::sendPostedEvents(mMainForm.get());

  EXPECT_FALSE(application.ConfigurationForm().IsVisible());
  EXPECT_EQ(application.LoginForm().isVisible(), entry.LoginVisibleAfter);
  EXPECT_EQ(application.SplashForm().isVisible(), entry.SplashVisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainFormActivateTest,
                         ::testing::Values(TActivateCase{"SignInFormShown", true, false, true},
                                           TActivateCase{"NoWindowLeft", false, false, true},
                                           TActivateCase{"SigningIn", false, true, false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
