/*
 * Signs in to a local vendor server with the real application object, draws the sign-in form and
 * then the main window, and judges both pictures by their number of colours and their share of
 * green. The environment is pointed at a temporary folder and the server is started before the
 * application is built, because the application's settings need the server's address. The sign-in
 * form is captured first, since the sign-in has to succeed before the three integrations are
 * created and shown. The thresholds are loose on purpose: they tell a drawn window from a blank
 * one and do not compare exact pixels.
 */
#include "QtPrinters.h"
#include "ScreenshotSupport.h"
#include "VendorServerHarness.h"

#include "core/ConfigurationFormBinding.h"
#include "core/CorvantiConfiguration2014.h"
#include "core/LoginForm.h"
#include "mainwindow/ConfigurationForm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Share of pixels close to the program's green.
double GreenShare(const QImage& aImage)
{
  int green = 0, total = 0;
  // Steps of two in both directions look at about a quarter of the pixels, which is enough for a
  // share.
  for (int y = 0; y < aImage.height(); y += 2)
    for (int x = 0; x < aImage.width(); x += 2) {
      const QColor colour(aImage.pixel(x, y));
      ++total;
      // Each channel may differ by at most 23 from (64, 149, 91). Red therefore counts from 41 to
      // 87, and a pixel with red 88 is left out even if green and blue match.
      if (qAbs(colour.red() - 64) < 24 && qAbs(colour.green() - 149) < 24 && qAbs(colour.blue() - 91) < 24)
        ++green;
    }
  // An image without pixels gives 0 instead of a division by zero, so the checks on the share fail
  // in the normal way.
  return total == 0 ? 0 : double(green) / total;
}

TEST(ScreenshotTest, SignInFormAndMainWindowAreDrawn)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir base(folder.path());
  for (const char* name : {"registry", "keys", "pipes", "run", "data", "program"})
    base.mkpath(QLatin1String(name));
  qputenv("CORVANTI_REGISTRY_DIR", base.filePath(QStringLiteral("registry")).toLocal8Bit());
  qputenv("CORVANTI_KEY_DIR", base.filePath(QStringLiteral("keys")).toLocal8Bit());
  qputenv("CORVANTI_PIPE_DIR", base.filePath(QStringLiteral("pipes")).toLocal8Bit());
  qputenv("CORVANTI_SERVICE_RUN_DIR", base.filePath(QStringLiteral("run")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toLocal8Bit());

  TVendorServerHarness harness;
  ASSERT_EQ(harness.Prepare(), QString());
  TVendorServerProcess server;
  ASSERT_EQ(server.Start(harness, harness.CertificateFile(QStringLiteral("localhost-chain.pem"))), QString());
  // The pins come from the prepared harness, so this has to follow Prepare() and come before the
  // application is built.
  qputenv("CORVANTI_PINNED_FINGERPRINTS", harness.Pins().join(QLatin1Char(',')).toLatin1());

  auto binding = std::make_unique<TConfigurationFormBinding>();
  // The reference is taken before the binding is moved into the settings. Moving the pointer does
  // not move the form, so the reference stays usable while the application keeps the binding
  // alive.
  TCorvantiConfiguration2014ConfigurationForm& form = binding->Form();
  TCorvantiConfiguration2014::TSettings settings;
  settings.Arguments = {QStringLiteral("corvanti-config")};
  settings.ProgramFolder = base.filePath(QStringLiteral("program"));
  settings.SigninBaseUrl = server.Url() + QStringLiteral("signin/api/");
  settings.ConfigurationForm = std::move(binding);
  settings.TimerEnabled = false;
  TCorvantiConfiguration2014 application(std::move(settings));
  application.Start();

  auto& login = application.LoginForm();
  login.SetUsername(harness.Username());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  const QImage signIn = login.grab().toImage();
  const QString saveFolder = ScreenshotFolder(folder);
  signIn.save(QDir(saveFolder).filePath(QStringLiteral("sign-in.png")));
  // The picture is measured in device pixels and the widget in logical ones, so the two sizes
  // agree at a device pixel ratio of 1.
  EXPECT_EQ(signIn.size(), login.size());
  EXPECT_GT(DistinctColours(signIn), 20);
  EXPECT_GT(GreenShare(signIn), 0.15) << "the header band and the sign-in button are green";

  login.SetPassword(harness.Password());
  ASSERT_TRUE(application.SignIn(true)) << login.StateText().toStdString();
  for (const auto& [name, flags] : {std::pair{"Customer records", "day"},
                                    std::pair{"Helpdesk contacts", "hour"}, std::pair{"Suppliers", "week"}}) {
    TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
    record.ApplicationName = QString::fromLatin1(name);
    record.DatasourceType = QStringLiteral("csv/text file");
    record.DatasourceSettings = {{QStringLiteral("filename"), QStringLiteral("/srv/demo/contacts.csv")}};
    record.AutoUpdateFlags = QString::fromLatin1(flags);
    record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                             {QStringLiteral("CountryCode"), QStringLiteral("31")}};
    record.NotificationTemplate.Header = QStringLiteral("$(Name)");
    record.NotificationTemplate.Body = {QStringLiteral("$(Company)"), QStringLiteral("$(Phone)")};
    application.CreateIntegration(record);
  }
  ASSERT_EQ(application.ReplicatorCount(), 3);
  form.SelectReplicator(application.ReplicatorId(0), -1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(50); // let the form lay itself out once more after the selection
  const QImage mainWindow = form.grab().toImage();
  mainWindow.save(QDir(saveFolder).filePath(QStringLiteral("main-window.png")));
  EXPECT_GT(DistinctColours(mainWindow), 20);
  EXPECT_GT(GreenShare(mainWindow), 0.02) << "the menu is green";
}

} // namespace
