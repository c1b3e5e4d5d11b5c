#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the sign-in form, drawn at start: the background of each brand, the field
// symbols, the password eye ("PASSWORD_EYE_18X11") and the close cross.
namespace LoginFormImages {
QPixmap Background(const QString& aBrand, int aWidth, int aHeight);
QPixmap EmailSymbol(bool aTarnix);
QPixmap PasswordSymbol(bool aTarnix);
QPixmap PasswordEye();
QPixmap CloseCross();
} // namespace LoginFormImages
