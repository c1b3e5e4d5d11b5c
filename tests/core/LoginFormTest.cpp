/*
 * Drives the real sign-in form through simulated input and checks what the user would see and
 * which callbacks are raised. Each test builds its own form and hooks in local counters or lists
 * where it needs to observe a callback. Tests that only read widget settings leave the form
 * unshown, while those that send keys or clicks show it first. The password eye test also needs an
 * active window, because it depends on keyboard focus.
 */
#include "QtPrinters.h"
#include "ScreenshotSupport.h"

#include "core/LoginForm.h"
#include "widgets/PanelEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The caller owns the form, which is destroyed when the test ends. Only the branding test passes
// another product.
std::unique_ptr<TCorvantiConfiguration2014LoginForm>
NewForm(const QString& aProduct = QStringLiteral("Corvanti"))
{
  return std::make_unique<TCorvantiConfiguration2014LoginForm>(
      aProduct, QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI"), QStringLiteral("Email"));
}

struct TTypingCase
{
  const char* Name;
  bool Password;
  QString Typed;
  QString Kept;
  // True when at least one character of the input has to be dropped.
  bool Warned;
};

void PrintTo(const TTypingCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << (aCase.Password ? ", password " : ", user ")
           << ::testing::PrintToString(aCase.Typed);
}

class LoginFormTypingTest : public ::testing::TestWithParam<TTypingCase>
{
};

TEST_P(LoginFormTypingTest, KeepsOnlyCodes32To127)
{
  auto form = NewForm();
  QStringList warnings;
  // Warnings are collected instead of shown, so the test can count them as well as read them.
  form->OnWarning([&](const QString& aText) { warnings += aText; });
  QLineEdit* edit = GetParam().Password ? form->Edit_Password : form->Edit_Email;
  // Typed or pasted: the field changes as with any user input (QTest types ASCII only).
  edit->setFocus();
  // Inserts the text in one edit, so "jérôme" loses two letters but must still give just one
  // warning.
  edit->insert(GetParam().Typed);
  EXPECT_EQ(edit->text(), GetParam().Kept);
  // Has to be a fatal check, because reading the first warning below is not valid on an empty
  // list.
  ASSERT_EQ(warnings.size(), GetParam().Warned ? 1 : 0);
  if (GetParam().Warned) {
    const QString first = GetParam().Password ? QStringLiteral("A password may only consist of")
                                              : QStringLiteral("A user may only consist of");
    EXPECT_TRUE(
        warnings.first().startsWith(first + QStringLiteral("\n* Uppercase letters (A-Z)\n* Lowercase letters "
                                                           "(a-z)\n* Digits (0-9)\n* Special characters (")))
        << warnings.first().toStdString();
  }
}

// Both ends of the range are covered: the space (32) and the delete character (127) are kept
// without a warning. The \x7f stands last in its literal because a hex escape would swallow any
// hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(Cases, LoginFormTypingTest,
                         ::testing::Values(TTypingCase{"AsciiUser", false, "jan@example.com",
                                                       "jan@example.com", false},
                                           TTypingCase{"NonAsciiLetterInUser", false,
                                                       QString::fromUtf8("j\u00e9r\u00f4me"), "jrme", true},
                                           TTypingCase{"NonAsciiInPassword", true,
                                                       QString::fromUtf8("pa\u00dfword"), "paword", true},
                                           TTypingCase{"SpaceAndDelKept", false, QString::fromUtf8("a b\x7f"),
                                                       QString::fromUtf8("a b\x7f"), false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(LoginFormTest, PlaceholdersShowWhileTheFieldsAreEmpty)
{
  auto form = NewForm();
  // The form is not shown here, so isHidden is asked: it reports the panel's own setting, whatever
  // the state of the window.
  EXPECT_FALSE(form->Panel_Email->isHidden());
  EXPECT_EQ(form->Panel_Email->text(), QStringLiteral("Email"));
  form->Edit_Email->setText(QStringLiteral("x"));
  EXPECT_TRUE(form->Panel_Email->isHidden());
  form->Edit_Email->clear();
  EXPECT_FALSE(form->Panel_Email->isHidden());
}

TEST(LoginFormTest, PasswordEyeStaysHiddenAfterTheProgramFillsThePassword)
{
  auto form = NewForm();
  form->show();
  form->activateWindow();
  // Without an active window no widget has application focus, and the Tab check further on would
  // fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Filling the password from code must leave the eye hidden; it takes the typed "x" below to
  // bring it up.
  form->SetPassword(QStringLiteral("stored"));
  EXPECT_FALSE(form->PasswordEyeVisible());
  form->Edit_Password->setFocus();
  QTest::keyClicks(form->Edit_Password, QStringLiteral("x"));
  EXPECT_TRUE(form->PasswordEyeVisible());
  // The eye is drawn: dark strokes over the light edit field, inside the password field.
  const QImage signIn = form->grab().toImage();
  // Handed to ScreenshotFolder and kept alive until the image is saved, since QTemporaryDir
  // deletes its folder when it is destroyed.
  QTemporaryDir fallback;
  signIn.save(QDir(ScreenshotFolder(fallback)).filePath(QStringLiteral("sign-in-password-eye.png")));
  const QRect eye = form->PasswordEye->geometry();
  EXPECT_TRUE(form->Edit_Password->geometry().contains(eye));
  int dark = 0;
  // QRect's bottom and right still belong to the rectangle, so both loops include them.
  for (int y = eye.top(); y <= eye.bottom(); ++y)
    for (int x = eye.left(); x <= eye.right(); ++x)
      dark += qGray(signIn.pixel(x, y)) < 160 ? 1 : 0;
  // A pixel counts as dark below grey 160 on the scale of 0 to 255, and at least five are needed.
  // This proves that something was drawn without tying the test to an exact picture.
  EXPECT_GT(dark, 4) << "the eye was not painted";
  // A mouse control only: Tab goes on from the password to "Remember me".
  QTest::keyClick(form->Edit_Password, Qt::Key_Tab);
  // Checked while the eye is visible, since Tab would pass over a hidden widget anyway.
  EXPECT_EQ(form->CheckBox_RememberMe, QApplication::focusWidget());
  // Press and release are sent separately, because the password may be readable only while the
  // button is held down.
  QTest::mousePress(form->PasswordEye, Qt::LeftButton);
  EXPECT_TRUE(form->PasswordShownInClear());
  QTest::mouseRelease(form->PasswordEye, Qt::LeftButton);
  EXPECT_FALSE(form->PasswordShownInClear());
  form->Edit_Password->clear();
  EXPECT_FALSE(form->PasswordEyeVisible());
}

TEST(LoginFormTest, EnterSignsInOnlyFromThePasswordField)
{
  auto form = NewForm();
  int signIns = 0;
  form->OnSignIn([&] { ++signIns; });
  form->show();
  // The key event goes straight to the given field, so this test does not have to wait for focus.
  QTest::keyClick(form->Edit_Email, Qt::Key_Return);
  EXPECT_EQ(signIns, 0);
  QTest::keyClick(form->Edit_Password, Qt::Key_Return);
  EXPECT_EQ(signIns, 1);
  QTest::mouseClick(form->Button_SignIn, Qt::LeftButton);
  // The counter is never reset: Return in the password field made it 1 and the button brings it to
  // 2.
  EXPECT_EQ(signIns, 2);
}

TEST(LoginFormTest, CloseImageAsksToClose)
{
  auto form = NewForm();
  int closes = 0;
  form->OnClose([&] { ++closes; });
  form->show();
  QTest::mouseClick(form->Image_Close, Qt::LeftButton);
  EXPECT_EQ(closes, 1);
}

struct TBrandCase
{
  const char* Product;
  // Object name of the one background that must be visible for this product.
  const char* Background;
  bool TarnixFields;
};

void PrintTo(const TBrandCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(aCase.Product);
}

class LoginFormBrandingTest : public ::testing::TestWithParam<TBrandCase>
{
};

TEST_P(LoginFormBrandingTest, ShowsTheBrandsImages)
{
  auto form = NewForm(QString::fromLatin1(GetParam().Product));
  const QLabel* backgrounds[] = {form->Image_Background, form->Image_Background_Tarnix,
                                 form->Image_Background_Qobalt, form->Image_Background_Mirrane};
  // All four backgrounds are checked, so a second one left visible fails just as a missing one
  // does.
  for (const QLabel* background : backgrounds)
    EXPECT_EQ(!background->isHidden(), background->objectName() == QLatin1String(GetParam().Background))
        << background->objectName().toStdString();
  EXPECT_EQ(!form->Image_Email_Tarnix->isHidden(), GetParam().TarnixFields);
  EXPECT_EQ(!form->Image_Email->isHidden(), !GetParam().TarnixFields);
  // The header sits 6 pixels lower with the Tarnix fields, at 26 instead of 20.
  EXPECT_EQ(form->Label_Header->y(), GetParam().TarnixFields ? 26 : 20);
}

// Dravelle and Dravellor share the Mirrane background, and only Tarnix changes the field images.
// The product also serves as the test name here, so it must be free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Products, LoginFormBrandingTest,
                         ::testing::Values(TBrandCase{"Corvanti", "Image_Background", false},
                                           TBrandCase{"Tarnix", "Image_Background_Tarnix", true},
                                           TBrandCase{"Qobalt", "Image_Background_Qobalt", false},
                                           TBrandCase{"Dravelle", "Image_Background_Mirrane", false},
                                           TBrandCase{"Dravellor", "Image_Background_Mirrane", false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Product); });

} // namespace
